// x_first_frames NAME MILLISECONDS [FRAMES]: waits (up to 30 s) for a viewable
// top-level window titled NAME on $DISPLAY, then for MILLISECONDS, and on
// until it has FRAMES frames (up to 60 s), grabs its pixels about every 40 ms
// and prints one line per frame: "<ms since the window showed> <share of light
// pixels>", a light pixel having every channel at 0xc0 or above, sampled on a
// 16 px grid. On a loaded machine a grab can take a second; the frame count
// keeps the sample as dense as the check needs, the later frames still
// showing the start-up that the slow machine stretched as well. Frames are grabbed through shared memory
// where the server offers it: a busy server sends a whole tall window over
// the socket slowly, and the first second would see only a frame or two.
// Exit 0 after sampling, 1 when the window never showed, 2 on bad use.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

Window find_viewable(Display* d, const char* name) {
  Window root = 0, parent = 0, found = 0;
  Window* children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &count)) return 0;
  for (unsigned i = 0; i < count && !found; ++i) {
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(d, children[i], &attributes) || attributes.map_state != IsViewable) continue;
    char* title = nullptr;
    if (XFetchName(d, children[i], &title) && title) {
      if (std::strcmp(title, name) == 0) found = children[i];
      XFree(title);
    }
  }
  if (children) XFree(children);
  return found;
}

// A frame in a shared-memory segment that the server fills; sized to the
// window when it is made, made again when the window's size changes.
class SharedFrame {
 public:
  explicit SharedFrame(Display* d) : d_(d) {}
  ~SharedFrame() { release(); }
  SharedFrame(const SharedFrame&) = delete;
  SharedFrame& operator=(const SharedFrame&) = delete;

  // The window's pixels, or null when shared memory cannot be had.
  XImage* grab(Window w, const XWindowAttributes& attributes) {
    if (failed_ || !XShmQueryExtension(d_)) return nullptr;
    if (!image_ || image_->width != attributes.width || image_->height != attributes.height) {
      release();
      if (!make(attributes)) {
        failed_ = true;
        return nullptr;
      }
    }
    if (XShmGetImage(d_, w, image_, 0, 0, AllPlanes)) return image_;
    failed_ = true;  // the server refused the segment: plain grabs from now on
    return nullptr;
  }

 private:
  bool make(const XWindowAttributes& attributes) {
    image_ = XShmCreateImage(d_, attributes.visual, attributes.depth, ZPixmap, nullptr, &info_, attributes.width,
                             attributes.height);
    if (!image_) return false;
    info_.shmid = shmget(IPC_PRIVATE, static_cast<size_t>(image_->bytes_per_line) * image_->height, IPC_CREAT | 0600);
    if (info_.shmid < 0) return false;
    info_.shmaddr = image_->data = static_cast<char*>(shmat(info_.shmid, nullptr, 0));
    shmctl(info_.shmid, IPC_RMID, nullptr);  // freed once both sides detach
    if (info_.shmaddr == reinterpret_cast<char*>(-1)) return false;
    info_.readOnly = False;
    attached_ = XShmAttach(d_, &info_) && XSync(d_, False);
    return attached_;
  }

  void release() {
    if (attached_) XShmDetach(d_, &info_);
    if (image_) {
      image_->data = nullptr;
      XDestroyImage(image_);
    }
    if (info_.shmaddr && info_.shmaddr != reinterpret_cast<char*>(-1)) shmdt(info_.shmaddr);
    image_ = nullptr;
    attached_ = false;
    info_ = {};
  }

  Display* d_;
  XShmSegmentInfo info_{};
  XImage* image_ = nullptr;
  bool attached_ = false;
  bool failed_ = false;
};

// Share of light pixels of one frame; negative when the window is gone.
double light_share(Display* d, Window w, SharedFrame& shared) {
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(d, w, &attributes) || attributes.map_state != IsViewable) return -1;
  XImage* image = shared.grab(w, attributes);
  const bool own = !image;
  if (own) image = XGetImage(d, w, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
  if (!image) return -1;
  int light = 0, total = 0;
  for (int y = 8; y < attributes.height; y += 16) {
    for (int x = 8; x < attributes.width; x += 16) {
      const unsigned long pixel = XGetPixel(image, x, y);
      const unsigned r = (pixel >> 16) & 0xff, g = (pixel >> 8) & 0xff, b = pixel & 0xff;
      light += r >= 0xc0 && g >= 0xc0 && b >= 0xc0;
      ++total;
    }
  }
  if (own) XDestroyImage(image);
  return total ? static_cast<double>(light) / total : -1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 && argc != 4) {
    std::fprintf(stderr, "usage: x_first_frames NAME MILLISECONDS [FRAMES]\n");
    return 2;
  }
  const long span_ms = std::strtol(argv[2], nullptr, 10);
  const long min_frames = argc == 4 ? std::strtol(argv[3], nullptr, 10) : 0;
  Display* d = XOpenDisplay(nullptr);
  if (!d || span_ms <= 0) {
    std::fprintf(stderr, "x_first_frames: no display, or a bad span\n");
    return 2;
  }
  // A grab of a window that goes away meanwhile is an X error; carry on.
  XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
  const auto give_up = Clock::now() + std::chrono::seconds(30);
  Window w = 0;
  while (!(w = find_viewable(d, argv[1])) && Clock::now() < give_up) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  if (!w) return 1;
  {
    SharedFrame shared(d);
    const auto shown = Clock::now();
    long frames = 0;
    const auto more = [&](Clock::time_point now) {
      if (now - shown >= std::chrono::seconds(60)) return false;
      return now - shown < std::chrono::milliseconds(span_ms) || frames < min_frames;
    };
    for (auto now = shown; more(now); now = Clock::now(), ++frames) {
      const double share = light_share(d, w, shared);
      if (share < 0) break;
      const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now - shown).count();
      std::printf("%lld %.3f\n", static_cast<long long>(ms), share);
      std::fflush(stdout);
      std::this_thread::sleep_for(std::chrono::milliseconds(40));
    }
  }
  XCloseDisplay(d);
  return 0;
}
