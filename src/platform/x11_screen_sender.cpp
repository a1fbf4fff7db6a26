/*
 * Keeps a screen-sized image in memory shared with the X server and has the server copy changed
 * parts of it into the window. Open builds the whole setup or gives null. After that a frame goes
 * in order: WritablePixels waits out the previous send, the caller draws, and Send queues the
 * copies and marks them in flight. The mark clears when the last copy's completion event turns up,
 * through NoteEvent or in WritablePixels' own search, or else after a round trip to the server.
 */
#include "platform/x11_screen_sender.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>

#include "platform/x11_window.h"

namespace tsumugi {
namespace {

// Xlib reports a failed attach through its error handler, which is the whole program's.
bool attach_failed = false;
// Returning lets the program go on, where Xlib's default handler would end it; Open reads the flag
// afterwards.
int NoteAttachError(Display*, XErrorEvent*) {
  attach_failed = true;
  return 0;
}

// With the least significant byte first, these masks put the bytes in memory as B, G, R, X.
bool IsBgrx(const XImage& image) {
  return image.bits_per_pixel == 32 && image.byte_order == LSBFirst && image.red_mask == 0xff0000 &&
         image.green_mask == 0xff00 && image.blue_mask == 0xff;
}

}  // namespace

struct X11ScreenSender::Connection {
  Display* display = nullptr;
  Window window = 0;
  GC gc = nullptr;
  XImage* image = nullptr;
  XShmSegmentInfo segment{};
  bool attached = false;
  int completion_type = 0;

  // Open can drop a half-built Connection, so each resource is tested before its release. XSync
  // makes sure the server has handled the detach before the memory is unmapped here. The display
  // is SDL's and stays open.
  ~Connection() {
    if (attached) {
      XShmDetach(display, &segment);
      XSync(display, False);
    }
    if (image != nullptr) {
      image->data = nullptr;  // shared memory, not Xlib's to free
      XDestroyImage(image);
    }
    if (segment.shmaddr != nullptr) shmdt(segment.shmaddr);
    if (gc != nullptr) XFreeGC(display, gc);
  }
};

std::unique_ptr<X11ScreenSender> X11ScreenSender::Open(SDL_Window* window, int width, int height) {
  const std::optional<X11Window> found = FindX11Window(window);
  if (!found || width <= 0 || height <= 0) return nullptr;
  auto x = std::make_unique<Connection>();
  x->display = static_cast<Display*>(found->display);
  x->window = found->window;
  XWindowAttributes attributes{};
  if (XShmQueryExtension(x->display) != True ||
      XGetWindowAttributes(x->display, x->window, &attributes) == 0) {
    return nullptr;
  }
  x->image = XShmCreateImage(x->display, attributes.visual, attributes.depth, ZPixmap, nullptr,
                             &x->segment, width, height);
  if (x->image == nullptr || !IsBgrx(*x->image)) return nullptr;
  // The size needs bytes_per_line, which is known once the image exists, so the image is created
  // without data and gets its memory below.
  x->segment.shmid =
      shmget(IPC_PRIVATE,
             static_cast<std::size_t>(x->image->bytes_per_line) * static_cast<std::size_t>(height),
             IPC_CREAT | 0600);
  if (x->segment.shmid < 0) return nullptr;
  void* memory = shmat(x->segment.shmid, nullptr, 0);
  // Marked for removal at once: it goes when both this process and the display let it go.
  shmctl(x->segment.shmid, IPC_RMID, nullptr);
  if (memory == reinterpret_cast<void*>(-1)) return nullptr;
  x->segment.shmaddr = x->image->data = static_cast<char*>(memory);
  x->segment.readOnly = False;
  attach_failed = false;
  XErrorHandler previous = XSetErrorHandler(NoteAttachError);
  const Status attached = XShmAttach(x->display, &x->segment);
  // Errors arrive later than the call that caused them, so this round trip must finish before the
  // previous handler is put back.
  XSync(x->display, False);
  XSetErrorHandler(previous);
  if (attached == 0 || attach_failed) return nullptr;
  x->attached = true;
  x->gc = XCreateGC(x->display, x->window, 0, nullptr);
  if (x->gc == nullptr) return nullptr;
  // Extension event numbers are given out at run time, so the type is a base plus an offset.
  x->completion_type = XShmGetEventBase(x->display) + ShmCompletion;
  SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
  return std::unique_ptr<X11ScreenSender>(new X11ScreenSender(std::move(x)));
}

X11ScreenSender::X11ScreenSender(std::unique_ptr<Connection> connection)
    : x_(std::move(connection)) {}

X11ScreenSender::~X11ScreenSender() = default;

std::uint8_t* X11ScreenSender::WritablePixels() {
  if (in_flight_) {
    XEvent event;
    while (in_flight_ && XCheckTypedEvent(x_->display, x_->completion_type, &event) == True) {
      // An older send's completion has a lower serial and must not release the newer one.
      if (event.xany.serial >= last_send_serial_) in_flight_ = false;
    }
    // Its word may have gone to SDL's pump unseen; once the display answers, it read the send.
    if (in_flight_) XSync(x_->display, False);
    in_flight_ = false;
  }
  return reinterpret_cast<std::uint8_t*>(x_->image->data);
}

const std::uint8_t* X11ScreenSender::Pixels() const {
  return reinterpret_cast<const std::uint8_t*>(x_->image->data);
}

int X11ScreenSender::Pitch() const { return x_->image->bytes_per_line; }

void X11ScreenSender::Send(std::span<const ScreenRect> areas, int x, int y) {
  const int width = x_->image->width;
  const int height = x_->image->height;
  // Cuts an area to the image. With an image width of 800, x = 790 and width 30 become 790 and 10,
  // while x = -10 and width 30 become 0 and 20. An area wholly outside ends with zero width or
  // height.
  const auto clip = [&](const ScreenRect& area) {
    const int x0 = std::clamp(area.x, 0, width);
    const int y0 = std::clamp(area.y, 0, height);
    return ScreenRect{x0, y0, std::clamp(area.x + area.width, x0, width) - x0,
                      std::clamp(area.y + area.height, y0, height) - y0};
  };
  const auto empty = [](const ScreenRect& r) { return r.width == 0 || r.height == 0; };
  // areas.size() stands for "none found". The request for word back must ride on a copy that is
  // really made, so empty areas at the end are passed over. With nothing to send, in_flight_ stays
  // as it was, since no new event would come to clear it.
  std::size_t last = areas.size();
  for (std::size_t i = 0; i < areas.size(); ++i) {
    if (!empty(clip(areas[i]))) last = i;
  }
  if (last == areas.size()) return;
  for (std::size_t i = 0; i <= last; ++i) {
    const ScreenRect area = clip(areas[i]);
    if (empty(area)) continue;
    // Only the last send asks for word back: the display reads them in order.
    if (i == last) last_send_serial_ = NextRequest(x_->display);
    XShmPutImage(x_->display, x_->window, x_->gc, x_->image, area.x, area.y, x + area.x, y + area.y,
                 static_cast<unsigned>(area.width), static_cast<unsigned>(area.height),
                 i == last ? True : False);
  }
  in_flight_ = true;
  XFlush(x_->display);
}

void X11ScreenSender::NoteEvent(const SDL_Event& event) {
  if (event.type != SDL_SYSWMEVENT || event.syswm.msg == nullptr ||
      event.syswm.msg->subsystem != SDL_SYSWM_X11) {
    return;
  }
  const XEvent& x_event = event.syswm.msg->msg.x11.event;
  if (x_event.type == x_->completion_type && x_event.xany.serial >= last_send_serial_) {
    in_flight_ = false;
  }
}

}  // namespace tsumugi
