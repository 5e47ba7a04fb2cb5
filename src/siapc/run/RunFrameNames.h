#pragma once

#include "export/run/EntityFilter.h"
#include "export/run/ErrorLog.h"
#include "export/run/RunOutcome.h"
#include "export/run/RunView.h"

namespace volda::siapc {

// The shared run frame's names as the PAD writers use them.
using exportrun::EntityFilter;
using exportrun::ErrorLog;
using exportrun::FileStatus;
using exportrun::RunOutcome;
using exportrun::RunPage;
using exportrun::RunView;
using exportrun::StatusRowColumns;

} // namespace volda::siapc
