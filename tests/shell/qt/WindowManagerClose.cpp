/*
 * Opens its own short-lived X connection, builds a WM_PROTOCOLS client message for the widget's
 * top-level window, sends it and disconnects.
 */
#include "WindowManagerClose.h"

#include <QGuiApplication>
#include <QWidget>

#include <cstdlib>
#include <cstring>

#include <xcb/xcb.h>

namespace qttest {

bool CloseThroughWindowManager(QWidget& w) {
  if (QGuiApplication::platformName() != "xcb") return false;
  xcb_connection_t* c = xcb_connect(nullptr, nullptr);
  // xcb_connect never returns null, and even a failed connection has to be released.
  if (xcb_connection_has_error(c)) {
    xcb_disconnect(c);
    return false;
  }
  auto atom = [c](const char* name) {
    xcb_intern_atom_reply_t* r =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr);
    // A failed request gives XCB_ATOM_NONE, which stops the send below.
    const xcb_atom_t a = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(r);
    return a;
  };
  xcb_client_message_event_t e{};
  e.response_type = XCB_CLIENT_MESSAGE;
  e.format = 32;
  e.window = xcb_window_t(w.window()->winId());
  e.type = atom("WM_PROTOCOLS");
  e.data.data32[0] = atom("WM_DELETE_WINDOW");
  e.data.data32[1] = XCB_CURRENT_TIME;
  const bool sent = e.type != XCB_ATOM_NONE && e.data.data32[0] != XCB_ATOM_NONE;
  // With an empty event mask the server delivers to the client that created the window.
  if (sent) xcb_send_event(c, 0, e.window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&e));
  // The request may still be buffered, and disconnecting first would drop it.
  xcb_flush(c);
  xcb_disconnect(c);
  return sent;
}

}  // namespace qttest
