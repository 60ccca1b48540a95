/*
 * Marks a window with the X11 _NET_WM_STATE states for skipping the taskbar and the pager, over
 * Qt's xcb connection. KeepOutOfTaskbar interns the atoms, then either merges them into a hidden
 * window's state property or sends the window manager an add request for a shown one, and flushes.
 */
#include "runtime/Taskbar.h"

#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QWindow>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace rt {

namespace {

// Interns the atom, creating it when the server knows no atom of that name; gives XCB_ATOM_NONE
// when no reply comes.
xcb_atom_t Atom(xcb_connection_t* connection, const char* name) {
  const xcb_intern_atom_cookie_t cookie =
      xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name);
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
  if (!reply) return XCB_ATOM_NONE;
  const xcb_atom_t atom = reply->atom;
  std::free(reply);
  return atom;
}

// Reads up to 1024 atoms of the property; no reply, no such property, or a property of another
// type or format gives an empty list.
std::vector<xcb_atom_t> Atoms(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property) {
  const xcb_get_property_cookie_t cookie = xcb_get_property(connection, 0, window, property, XCB_ATOM_ATOM, 0, 1024);
  xcb_get_property_reply_t* reply = xcb_get_property_reply(connection, cookie, nullptr);
  if (!reply) return {};
  std::vector<xcb_atom_t> atoms;
  if (reply->type == XCB_ATOM_ATOM && reply->format == 32) {
    const auto* values = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply));
    atoms.assign(values, values + xcb_get_property_value_length(reply) / sizeof(xcb_atom_t));
  }
  std::free(reply);
  return atoms;
}

// A window not shown carries the wish in its state; Qt writes the states it manages when
// the window shows, and keeps the others.
void WishOnWindow(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t state,
                  const std::vector<xcb_atom_t>& wishes) {
  // Keeps the states already set and adds each wish only once, so writing the whole list back in
  // replace mode loses none of them.
  std::vector<xcb_atom_t> states = Atoms(connection, window, state);
  for (const xcb_atom_t wish : wishes)
    if (std::find(states.begin(), states.end(), wish) == states.end()) states.push_back(wish);
  xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, state, XCB_ATOM_ATOM, 32,
                      static_cast<uint32_t>(states.size()), states.data());
}

// A shown window asks the window manager, as the desktop's window-manager hints prescribe.
void AskWindowManager(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t state,
                      const std::vector<xcb_atom_t>& wishes) {
  constexpr uint32_t kAdd = 1;
  constexpr uint32_t kFromAnApplication = 1;
  xcb_client_message_event_t message{};
  message.response_type = XCB_CLIENT_MESSAGE;
  message.format = 32;
  message.window = window;
  message.type = state;
  // Action 1 adds both states; the last field marks the sender as an ordinary application rather
  // than a pager.
  message.data.data32[0] = kAdd;
  message.data.data32[1] = wishes[0];
  message.data.data32[2] = wishes[1];
  message.data.data32[3] = kFromAnApplication;
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
  // The window manager watches the root window for substructure requests, so the message goes
  // there with these masks rather than to the window.
  xcb_send_event(connection, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                 reinterpret_cast<const char*>(&message));
}

}  // namespace

void KeepOutOfTaskbar(QWindow* window) {
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  // The offscreen platform answers as X11 without a connection.
  xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
  if (!connection || !window) return;
  // winId creates the native window when it has none yet, so a window not yet shown still gets an
  // id to carry the wish.
  const auto id = static_cast<xcb_window_t>(window->winId());
  const xcb_atom_t state = Atom(connection, "_NET_WM_STATE");
  const std::vector<xcb_atom_t> wishes = {Atom(connection, "_NET_WM_STATE_SKIP_TASKBAR"),
                                          Atom(connection, "_NET_WM_STATE_SKIP_PAGER")};
  if (window->isVisible())
    AskWindowManager(connection, id, state, wishes);
  else
    WishOnWindow(connection, id, state, wishes);
  // xcb buffers requests; without the flush they could wait until the connection is next flushed
  // elsewhere.
  xcb_flush(connection);
}

}  // namespace rt
