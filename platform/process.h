#pragma once
#include <functional>
#include <string>

namespace hemu::platform {

class Process {
public:
    virtual ~Process() = default;
    // Takes the program's single-instance lock for the life of the process.
    // false when another copy already holds it.
    virtual bool AcquireSingleInstance() = 0;
    // From a copy that did not get the lock: asks the copy that holds it to
    // bring its strip into view. Nothing happens when that copy cannot be
    // reached. false when it was found but did not take the request within a
    // couple of seconds (hung, or stopped): the user is to be told.
    virtual bool AskRunningCopyToShow() { return true; }
    // In the copy that holds the lock: `handler` runs on the UI thread each
    // time a later copy asks.
    virtual void SetShowRequestHandler(std::function<void()> /*handler*/) {}
};

}  // namespace hemu::platform
