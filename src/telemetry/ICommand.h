#pragma once

namespace volda::telemetry {

// Work handed to the send queue; run once, on the queue's
// background worker.
class ICommand {
public:
    virtual ~ICommand() = default;
    virtual void Execute() = 0;
};

} // namespace volda::telemetry
