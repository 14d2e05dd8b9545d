#include "ui/GlobalHotKey.h"

#include <QGuiApplication>
#include <array>
#include <cstdlib>

#ifdef REMOTER_HAVE_XCB
#include <xcb/xcb.h>
#endif

#ifdef REMOTER_HAVE_XCB
namespace {

constexpr xcb_keysym_t KeysymS = 0x73; // the key of the letter s
constexpr std::uint16_t Alt = XCB_MOD_MASK_1;
// The lock keys change the modifiers a key arrives with: the grab is made with each of them.
constexpr std::array<std::uint16_t, 4> LockStates = {0, XCB_MOD_MASK_2, XCB_MOD_MASK_LOCK,
                                                     XCB_MOD_MASK_2 | XCB_MOD_MASK_LOCK};

xcb_keycode_t KeyCodeOf(xcb_connection_t* _Connection, xcb_keysym_t _Keysym) {
    const xcb_setup_t* setup = xcb_get_setup(_Connection);
    const int count = setup->max_keycode - setup->min_keycode + 1;
    xcb_get_keyboard_mapping_reply_t* mapping = xcb_get_keyboard_mapping_reply(
        _Connection, xcb_get_keyboard_mapping(_Connection, setup->min_keycode, std::uint8_t(count)), nullptr);
    if (!mapping) {
        return 0;
    }
    const xcb_keysym_t* keysyms = xcb_get_keyboard_mapping_keysyms(mapping);
    xcb_keycode_t found = 0;
    for (int i = 0; i < count && !found; ++i) {
        if (keysyms[i * mapping->keysyms_per_keycode] == _Keysym) {
            found = xcb_keycode_t(setup->min_keycode + i);
        }
    }
    std::free(mapping);
    return found;
}

} // namespace
#endif

TGlobalHotKey::TGlobalHotKey(QObject* _Parent) : QObject(_Parent) {
#ifdef REMOTER_HAVE_XCB
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection) {
        return;
    }
    const xcb_keycode_t keyCode = KeyCodeOf(connection, KeysymS);
    if (!keyCode) {
        return;
    }
    m_Connection = connection;
    m_Root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    m_KeyCode = keyCode;
    for (const std::uint16_t locks : LockStates) {
        // Owner events: while a window of the program has the focus, the key reaches it as usual.
        const xcb_void_cookie_t grab = xcb_grab_key_checked(connection, 1, m_Root, Alt | locks, keyCode,
                                                            XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
        if (xcb_generic_error_t* error = xcb_request_check(connection, grab)) {
            std::free(error); // another program holds the key
            Release();
            return;
        }
    }
    qApp->installNativeEventFilter(this);
#endif
}

TGlobalHotKey::~TGlobalHotKey() {
    Release();
}

void TGlobalHotKey::Release() {
#ifdef REMOTER_HAVE_XCB
    if (!m_KeyCode) {
        return;
    }
    auto* connection = static_cast<xcb_connection_t*>(m_Connection);
    for (const std::uint16_t locks : LockStates) {
        xcb_ungrab_key(connection, m_KeyCode, m_Root, Alt | locks);
    }
    xcb_flush(connection);
    m_KeyCode = 0;
#endif
}

bool TGlobalHotKey::nativeEventFilter(const QByteArray& _EventType, void* _Message, qintptr*) {
#ifdef REMOTER_HAVE_XCB
    if (!m_KeyCode || _EventType != "xcb_generic_event_t") {
        return false;
    }
    const auto* event = static_cast<const xcb_generic_event_t*>(_Message);
    if ((event->response_type & ~0x80) != XCB_KEY_PRESS) {
        return false;
    }
    const auto* key = static_cast<const xcb_key_press_event_t*>(_Message);
    if (key->detail != m_KeyCode || !(key->state & Alt) || key->event != m_Root) {
        return false;
    }
    emit Activated();
    return true;
#else
    Q_UNUSED(_EventType);
    Q_UNUSED(_Message);
    return false;
#endif
}
