// Where the process starts. Win32 gives every process a null previous
// instance, so the one-copy rule of the 16-bit platform is kept here: a
// named mutex of the user's session, held until the process ends. Another
// copy finds it there and is told of it as the 16-bit platform told it,
// with a previous instance that is not null.
#include "glue.h"

namespace {

class InstanceMutex {
public:
    explicit InstanceMutex(const wchar_t* name) : handle_(CreateMutexW(nullptr, FALSE, name)) {
        heldElsewhere_ = handle_ && GetLastError() == ERROR_ALREADY_EXISTS;
    }
    ~InstanceMutex() {
        if (handle_) CloseHandle(handle_);
    }
    InstanceMutex(const InstanceMutex&) = delete;
    InstanceMutex& operator=(const InstanceMutex&) = delete;

    // Another copy holds it. When the mutex cannot be made at all, this
    // copy runs as the only one.
    bool heldElsewhere() const { return heldElsewhere_; }

private:
    HANDLE handle_;
    bool heldElsewhere_ = false;
};

}  // namespace

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE, LPSTR lpCmdLine, int nCmdShow) {
    InstanceMutex instance(L"Local\\Ravireda.instance");
    // The program only asks whether there is one: this copy's own instance
    // stands for the earlier copy's, which Win32 cannot hand over.
    HINSTANCE previous = instance.heldElsewhere() ? hInstance : nullptr;
    return ProgramWinMain(hInstance, previous, lpCmdLine, nCmdShow);
}
