#pragma once

#include <utility>

#include "platform/fs/AtomicFileWriter.h"

namespace volda::test {

// Sets the atomic writer's process-wide write hook for its own lifetime, so
// a test that stops early (a failed ASSERT) leaves no hook to the next one.
struct HookGuard {
    explicit HookGuard(fs::AtomicFileWriter::WriteHook h) { fs::AtomicFileWriter::setWriteHook(std::move(h)); }
    ~HookGuard() { fs::AtomicFileWriter::setWriteHook({}); }
    HookGuard(const HookGuard&) = delete;
    HookGuard& operator=(const HookGuard&) = delete;
};

} // namespace volda::test
