#pragma once

// A failing device for one test: the system calls of a save fail as the hook says, and the
// hook is cleared when the test's scope ends, whatever the test does.

#include <utility>

#include "safefile/native_file.h"

namespace vandralis::test {

class FaultHook {
public:
    explicit FaultHook(native::FaultHook hook)
    {
        native::set_fault_hook_for_tests(std::move(hook));
    }
    ~FaultHook() { native::set_fault_hook_for_tests(nullptr); }
    FaultHook(const FaultHook&) = delete;
    FaultHook& operator=(const FaultHook&) = delete;
};

}  // namespace vandralis::test
