#pragma once

#include "siapc/run/RunFrameNames.h"
#include "support/RecordingRunView.h"

namespace volda::siapc::test {

using RecordingRunView = volda::test::RecordingRunView;

} // namespace volda::siapc::test
