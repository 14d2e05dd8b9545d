#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <cstdint>

// Alt+S for the whole desktop: on an X11 desktop the program grabs the key on the root window, so that it
// arrives whichever program has the focus. Where that cannot be had (Wayland, no X server, another
// program holds the key) Registered() is false and the key works while the program has the focus only.
class TGlobalHotKey : public QObject, public QAbstractNativeEventFilter {
    Q_OBJECT

public:
    explicit TGlobalHotKey(QObject* _Parent = nullptr);
    ~TGlobalHotKey() override;

    bool Registered() const { return m_KeyCode != 0; }
    bool nativeEventFilter(const QByteArray& _EventType, void* _Message, qintptr* _Result) override;

signals:
    // Alt+S was pressed while another program had the focus.
    void Activated();

private:
    void Release();

    void* m_Connection = nullptr; // the X server's, of the application
    std::uint32_t m_Root = 0;
    std::uint8_t m_KeyCode = 0;
};
