#pragma once

// A descriptor that poll() can watch beside a device or a socket, so that another thread can end the wait:
// once Wake has been called it stays readable for good. An eventfd where there is one, else a pipe.
class TWakeDescriptor {
public:
    // Throws std::system_error when the system has no descriptor to spare.
    TWakeDescriptor();
    ~TWakeDescriptor();
    TWakeDescriptor(const TWakeDescriptor&) = delete;
    TWakeDescriptor& operator=(const TWakeDescriptor&) = delete;

    // The descriptor to watch for POLLIN.
    int Descriptor() const { return m_Read; }
    // Safe from any thread and repeatedly.
    void Wake();

private:
    int m_Read = -1;
    int m_Write = -1; // the same as m_Read for an eventfd
};
