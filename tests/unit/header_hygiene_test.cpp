// A user's file includes the chief headers together with Xlib and uses Xlib's
// own names: the headers bring no X11, GLX, GL or OpenAL macro of their own,
// and the names Xlib defines as macros (Status, None, Bool, True) stay free.
#include "velmar.h"
#include "velmar_sound.h"

#if defined(None) || defined(Bool) || defined(Status) || defined(True) || defined(Success) ||      \
    defined(Window) || defined(XK_Escape)
#error "the chief headers bring an X11 macro"
#endif
#if defined(GL_TRUE) || defined(GL_LIGHT0) || defined(GLX_RGBA) || defined(GLU_FILL) ||            \
    defined(APIENTRY) || defined(GLAPI)
#error "the chief headers bring an OpenGL, GLX or GLU macro"
#endif
#if defined(AL_NONE) || defined(AL_FORMAT_MONO16) || defined(ALC_FALSE) || defined(AL_API)
#error "the chief headers bring an OpenAL macro"
#endif

#include <gtest/gtest.h>

#include <X11/Xlib.h>

TEST(HeaderHygiene, XlibNamesStayTheUsersBesideTheLibrarys) {
  const Status status = Success;
  const Bool flag = True;
  const Window none = None;
  EXPECT_EQ(status, 0);
  EXPECT_EQ(flag, 1);
  EXPECT_EQ(none, 0u);
  EXPECT_EQ(velmar::GLVector(1, 2, 3).Z, 3.0f);
  EXPECT_FALSE(velmar::SetGLKey(velmar::platform::VK_ESCAPE));
}
