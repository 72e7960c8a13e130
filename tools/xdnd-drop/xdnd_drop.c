/* Drops files onto the X window at a point of the screen the way a file manager's drag ends:
 * the XDND protocol (version 5) from a source window of its own, the files offered as
 * text/uri-list. For tests of programs that take dropped files; it moves no pointer.
 * Usage: xdnd_drop X Y FILE...   (X, Y: root window coordinates; FILE: absolute Unix paths)
 * Exit status 0 when the target accepted and finished the drop, 1 otherwise (said on stderr). */
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/select.h>
#include <time.h>

static Display* dpy;
static Atom aAware, aEnter, aPosition, aStatus, aDrop, aFinished, aLeave, aSelection, aCopy, aUriList;

static double Now(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec + t.tv_nsec / 1e9;
}

/* The deepest window under the point that says it takes XDND drops. */
static Window AwareUnder(int x, int y) {
  Window root = DefaultRootWindow(dpy), from = root, child = None, found = None;
  int cx, cy;
  for (;;) {
    if (!XTranslateCoordinates(dpy, root, from, x, y, &cx, &cy, &child)) break;
    if (child == None) break;
    Atom type;
    int format;
    unsigned long n, left;
    unsigned char* data = NULL;
    if (XGetWindowProperty(dpy, child, aAware, 0, 1, False, AnyPropertyType, &type, &format, &n, &left, &data) ==
            Success &&
        type != None)
      found = child;
    if (data) XFree(data);
    from = child;
  }
  return found;
}

static void Send(Window target, Atom what, long l1, long l2, long l3, long l4, Window source) {
  XEvent e;
  memset(&e, 0, sizeof e);
  e.xclient.type = ClientMessage;
  e.xclient.display = dpy;
  e.xclient.window = target;
  e.xclient.message_type = what;
  e.xclient.format = 32;
  e.xclient.data.l[0] = (long)source;
  e.xclient.data.l[1] = l1;
  e.xclient.data.l[2] = l2;
  e.xclient.data.l[3] = l3;
  e.xclient.data.l[4] = l4;
  XSendEvent(dpy, target, False, NoEventMask, &e);
  XFlush(dpy);
}

/* Waits for a client message of this type (answering requests for the data meanwhile). */
static int WaitFor(Window source, Atom what, const char* uris, double seconds, XEvent* got) {
  const double end = Now() + seconds;
  while (Now() < end) {
    while (XPending(dpy)) {
      XEvent e;
      XNextEvent(dpy, &e);
      if (e.type == SelectionRequest && e.xselectionrequest.selection == aSelection) {
        XSelectionRequestEvent* r = &e.xselectionrequest;
        XEvent reply;
        memset(&reply, 0, sizeof reply);
        reply.xselection.type = SelectionNotify;
        reply.xselection.display = dpy;
        reply.xselection.requestor = r->requestor;
        reply.xselection.selection = r->selection;
        reply.xselection.target = r->target;
        reply.xselection.time = r->time;
        reply.xselection.property = None;
        if (r->target == aUriList && r->property != None) {
          XChangeProperty(dpy, r->requestor, r->property, aUriList, 8, PropModeReplace,
                          (const unsigned char*)uris, (int)strlen(uris));
          reply.xselection.property = r->property;
        }
        XSendEvent(dpy, r->requestor, False, NoEventMask, &reply);
        XFlush(dpy);
      } else if (e.type == ClientMessage && e.xclient.message_type == what && e.xclient.window == source) {
        *got = e;
        return 1;
      }
    }
    fd_set fds;
    FD_ZERO(&fds);
    FD_SET(ConnectionNumber(dpy), &fds);
    struct timeval tv = {0, 50000};
    select(ConnectionNumber(dpy) + 1, &fds, NULL, NULL, &tv);
  }
  return 0;
}

/* A path as a file URI: every byte outside the unreserved ones is escaped. */
static void AppendUri(char* out, size_t size, const char* path) {
  static const char hex[] = "0123456789ABCDEF";
  size_t n = strlen(out);
  n += (size_t)snprintf(out + n, size - n, "file://");
  for (const unsigned char* p = (const unsigned char*)path; *p && n + 4 < size; ++p) {
    if ((*p >= 'a' && *p <= 'z') || (*p >= 'A' && *p <= 'Z') || (*p >= '0' && *p <= '9') || strchr("/-_.~", *p)) {
      out[n++] = (char)*p;
    } else {
      out[n++] = '%';
      out[n++] = hex[*p >> 4];
      out[n++] = hex[*p & 15];
    }
  }
  if (n + 3 < size) out[n++] = '\r', out[n++] = '\n';
  out[n] = 0;
}

int main(int argc, char** argv) {
  if (argc < 4) {
    fprintf(stderr, "usage: xdnd_drop X Y FILE...\n");
    return 2;
  }
  const int x = atoi(argv[1]), y = atoi(argv[2]);
  static char uris[65536];
  for (int i = 3; i < argc; ++i) AppendUri(uris, sizeof uris, argv[i]);
  if (!(dpy = XOpenDisplay(NULL))) {
    fprintf(stderr, "xdnd_drop: no display\n");
    return 1;
  }
  aAware = XInternAtom(dpy, "XdndAware", False);
  aEnter = XInternAtom(dpy, "XdndEnter", False);
  aPosition = XInternAtom(dpy, "XdndPosition", False);
  aStatus = XInternAtom(dpy, "XdndStatus", False);
  aDrop = XInternAtom(dpy, "XdndDrop", False);
  aFinished = XInternAtom(dpy, "XdndFinished", False);
  aLeave = XInternAtom(dpy, "XdndLeave", False);
  aSelection = XInternAtom(dpy, "XdndSelection", False);
  aCopy = XInternAtom(dpy, "XdndActionCopy", False);
  aUriList = XInternAtom(dpy, "text/uri-list", False);

  const Window target = AwareUnder(x, y);
  if (target == None) {
    fprintf(stderr, "xdnd_drop: no window at %d,%d takes drops\n", x, y);
    return 1;
  }
  const Window source = XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), -10, -10, 1, 1, 0, 0, 0);
  XSetSelectionOwner(dpy, aSelection, source, CurrentTime);
  Send(target, aEnter, 5L << 24, (long)aUriList, 0, 0, source);
  Send(target, aPosition, 0, ((long)x << 16) | (y & 0xFFFF), CurrentTime, (long)aCopy, source);
  XEvent status;
  if (!WaitFor(source, aStatus, uris, 10.0, &status)) {
    fprintf(stderr, "xdnd_drop: the target gave no status\n");
    return 1;
  }
  if (!(status.xclient.data.l[1] & 1)) {
    Send(target, aLeave, 0, 0, 0, 0, source);
    fprintf(stderr, "xdnd_drop: the target refused the drop\n");
    return 1;
  }
  Send(target, aDrop, 0, CurrentTime, 0, 0, source);
  XEvent finished;
  if (!WaitFor(source, aFinished, uris, 10.0, &finished)) {
    fprintf(stderr, "xdnd_drop: the target did not finish the drop\n");
    return 1;
  }
  XCloseDisplay(dpy);
  return 0;
}
