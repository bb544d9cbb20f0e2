#pragma once
// The one exception type inside Rivulet: a failed system call and its errno.
// Caught at every export and returned there as the plain errno number; never crosses an export.

#include <cerrno>

namespace tervane::rivulet {

class SystemError {
public:
    explicit SystemError(int errorNumber) : m_errorNumber(errorNumber > 0 ? errorNumber : EIO) {}
    // Takes errno of the call that just failed.
    static SystemError fromErrno() { return SystemError(errno); }

    int errorNumber() const { return m_errorNumber; }
    // What an export returns: the errno in the low 16 bits, as the callers expect.
    int resultCode() const { return m_errorNumber & 0xFFFF; }

private:
    int m_errorNumber;
};

} // namespace tervane::rivulet
