// Velmar: one OpenGL window per process, its input and view state, and the
// drawing helpers of a small fixed-function scene. Free routines over public
// module variables; the application reads the state directly.
#pragma once

#include <cstdint>
#include <string>

#include "platform/platform.h"

// The package's version (the libraries, their headers and files). The
// interface's own, historical version is VelmarVersion's "1.0", which the
// routines and variables below keep.
#define VELMAR_VERSION_MAJOR 2
#define VELMAR_VERSION_MINOR 0
#define VELMAR_VERSION_PATCH 0

namespace velmar {

using platform::THandle;

// ---- Shared types -----------------------------------------------------------

struct TGLVector { // a position, velocity or direction
  float X = 0, Y = 0, Z = 0;
};
struct TGLVertex { // same layout as TGLVector
  float X = 0, Y = 0, Z = 0;
};
using TProcedure = void (*)();
using TInputCommand = std::int32_t (*)(THandle Window, std::uint32_t Message,
                                       platform::TWParam WParam, platform::TLParam LParam);

// ---- Cursor and icon kinds (OGLWindowSetting) -------------------------------

constexpr std::int32_t ARROW = 1;
constexpr std::int32_t IBEAM = 2;
constexpr std::int32_t WAIT = 3;
constexpr std::int32_t CROSS = 4;
constexpr std::int32_t UPARROW = 5;
constexpr std::int32_t SIZE = 6;
constexpr std::int32_t FILECURSOR = 7; // loaded from CursorFile
constexpr std::int32_t SIZENWSE = 8;
constexpr std::int32_t SIZENESW = 9;
constexpr std::int32_t SIZEWE = 10;
constexpr std::int32_t SIZENS = 11;
constexpr std::int32_t SIZEALL = 12;
constexpr std::int32_t NOCURSOR = 13;
constexpr std::int32_t HAND = 14;
constexpr std::int32_t APPSTARTING = 15;
constexpr std::int32_t HELP = 16;
constexpr std::int32_t GENERIC = 1;  // icon: the platform's default application icon
constexpr std::int32_t FILEICON = 2; // icon: loaded from IconFile

// ---- Mouse view modes (SetGLMouseMove) --------------------------------------

constexpr std::int32_t GL_M0 = 0; // translate z, rotate about x then y
constexpr std::int32_t GL_MX = 1; // translate y, rotate about x then z
constexpr std::int32_t GL_MY = 2; // translate x, rotate about -z then y
constexpr std::int32_t GL_MZ = 3; // translate z, rotate about y then x

constexpr std::int32_t STATUSBAR_ID = 30482; // control identifier of the status bar

// ---- Window and context -----------------------------------------------------

extern VELMAR_API THandle HWindow;  // the one OpenGL window
extern VELMAR_API THandle DCWindow; // its device context, for the buffer swap
extern VELMAR_API THandle RCWindow; // its OpenGL rendering context
extern VELMAR_API std::int32_t Width,
    Height;                          // window size given at creation (screen size full screen)
extern VELMAR_API std::int32_t Bits; // bit depth asked of the pixel format
extern VELMAR_API bool FullScreen;   // screen-sized window without caption
extern VELMAR_API bool Active;       // the window is alive; the frame loop runs while set
extern VELMAR_API std::int32_t Pixel_Format_Flags;     // extra pixel-format flags
extern VELMAR_API std::int32_t SetTypeCursor;          // cursor kind for the window class
extern VELMAR_API std::int32_t SetTypeIcon;            // icon kind for the window class
extern VELMAR_API const char *CursorFile;              // cursor file, with FILECURSOR
extern VELMAR_API const char *IconFile;                // icon file, with FILEICON
extern VELMAR_API platform::TWndClassEx WindowClassEx; // class record of the image-button class
extern VELMAR_API platform::TMsg Msg_;                 // the message being pumped

// ---- Menu and status bar ----------------------------------------------------

extern VELMAR_API bool ShowMenuBar;              // switches the three menu callbacks on
extern VELMAR_API TProcedure CreateMenuBar;      // called once after the window is created
extern VELMAR_API TProcedure CreateMouseMenu;    // called on every WM_CONTEXTMENU
extern VELMAR_API TInputCommand GetInputCommand; // receives every WM_COMMAND
extern VELMAR_API bool ShowStatusBar;            // create a status bar with the window
extern VELMAR_API THandle HStatus;               // the window's status bar, 0 if none
extern VELMAR_API THandle AWnd;                  // the status window most recently created
extern VELMAR_API char FileName[261];            // first text of the status bar
extern VELMAR_API std::int32_t
    StatusItem[21];                           // [1..20] right edge of each part, client coordinates
extern VELMAR_API std::int32_t Edges[21];     // [1..20] copy handed to the status bar
extern VELMAR_API std::int32_t MaxStatusItem; // number of status-bar parts, 0..20

// ---- Keyboard ---------------------------------------------------------------

extern VELMAR_API std::int32_t SetKey[501]; // per virtual-key code: -1 while held, 0 otherwise

// ---- Mouse and view ---------------------------------------------------------

extern VELMAR_API bool LeftMouseDown, RightMouseDown;   // the button is held
extern VELMAR_API bool LeftMouseDown2, RightMouseDown2; // second copy for the application
extern VELMAR_API bool MouseFree; // cursor held at the centre, every move turns the view
extern VELMAR_API std::int32_t XCoord, YCoord; // reference point of a left drag
extern VELMAR_API std::int32_t ZCoord;         // reference y of a right drag
extern VELMAR_API std::int32_t SetMX, SetMY;   // where the left button went down, 0 after release
extern VELMAR_API std::int32_t SetOMX, SetOMY; // pointer position of the latest move
extern VELMAR_API platform::TPoint MPos;       // cursor in screen coordinates, mouse-free mode
extern VELMAR_API float XRot, YRot;            // view angles in degrees
extern VELMAR_API float XRot2, YRot2;          // second copy of the angles
extern VELMAR_API float Depth;                 // view distance (zoom)
extern VELMAR_API float Depth2;                // second copy of the distance
extern VELMAR_API std::int32_t MSpeed;         // mouse speed factor; 0 = the mouse turns nothing
extern VELMAR_API TGLVertex My;                // translation applied by the latest SetGLMouseMove

extern VELMAR_API std::string VelmarVersion; // "1.0": the interface's version, not the package's

// ---- Drawing state ----------------------------------------------------------

extern VELMAR_API float OffX, OffY;      // 2D offsets set by OpenGL_I2D
extern VELMAR_API double FNormal[4];     // [1..3] the latest face normal from FindNormal
extern VELMAR_API float AmbientLight[4]; // colours given to every light SetGLLight configures
extern VELMAR_API float DiffuseLight[4];
extern VELMAR_API float SpecularLight[4];
extern VELMAR_API float LightPosition[4]; // the latest position sent to a light

// ---- Window settings and errors ---------------------------------------------

// Records the cursor and icon for the window class; call before CreateOGLWindow.
VELMAR_API void OGLWindowSetting(std::int32_t TypeCursor, const char *CurFile,
                                 std::int32_t TypeIcon, const char *IcoFile);
// Shows the message in a box captioned "Error", then ends the program with status 1.
[[noreturn]] VELMAR_API void ThrowError(const char *pcErrorMessage);
// True when the named file is a regular file that can be opened for reading; never waits.
VELMAR_API bool FileExist(const std::string &NomeFile);

// ---- Window creation --------------------------------------------------------

// Creates the window, makes its GL context current; on failure ends the program.
VELMAR_API bool CreateOGLWindow(const char *AppName, std::int32_t AppWidth, std::int32_t AppHeight,
                                std::int32_t AppBits, bool AppFullScreen);
VELMAR_API bool WindowRegister();                               // registers "GLWindow"
VELMAR_API THandle WindowCreate(const char *pcApplicationName); // creates and shows the window
VELMAR_API bool WindowInit(THandle hParent);                    // pixel format and GL context
VELMAR_API THandle CreateStatusBar(THandle Parent);             // the status bar
VELMAR_API void DeleteOGLWindow();                              // releases context, DC and window

// ---- Window procedure, pump and keys ----------------------------------------

VELMAR_API platform::TLResult GLWndProc(THandle Window, std::uint32_t AMessage,
                                        platform::TWParam WParam, platform::TLParam LParam);
VELMAR_API void SetGLMsg();                  // handles at most one waiting message; never waits
VELMAR_API bool SetGLKey(std::int32_t Key);  // the key with this virtual-key code is held
VELMAR_API bool SetGLKey(char Key);          // the key whose code equals the character is held
VELMAR_API bool SetGLKey(std::uint32_t Key); // the same by a platform::VK_ constant

// ---- Mouse view -------------------------------------------------------------

// Multiplies the view transform of mode XYZ onto the current matrix; sets MSpeed.
VELMAR_API void SetGLMouseMove(std::int32_t XYZ, std::int32_t Speed);

// ---- Vectors and normals ----------------------------------------------------

VELMAR_API TGLVector GLVector(double X, double Y, double Z);
// Unit normal of the triangle V1, V2, V3 into FNormal[1..3].
VELMAR_API void FindNormal(double V1X, double V1Y, double V1Z, double V2X, double V2Y, double V2Z,
                           double V3X, double V3Y, double V3Z);

// ---- Projection -------------------------------------------------------------

// 3D mode: perspective 45 degrees to the far plane Depth; clear colour (R, G, B, A).
VELMAR_API void OpenGL_Init(double Depth, double A, double R, double G, double B);
// 2D overlay mode: x from -2 to 2, y scaled by the aspect; sets OffX, OffY.
VELMAR_API void OpenGL_I2D(double A, double R, double G, double B);

// ---- Lighting ---------------------------------------------------------------

VELMAR_API void SetGLRefractive(); // cull back faces, counter-clockwise in front
VELMAR_API void SetGLLight(std::uint32_t NLight, float L0, float L1, float L2, float L3);
VELMAR_API void PutGLPointLight(std::uint32_t NLight, float Size, float LX, float LY, float LZ,
                                float LVal);

// ---- Solids -----------------------------------------------------------------

VELMAR_API void Cubo(float X, float Y, float Z, float SX, float SY,
                     float SZ); // box: centre, half-extents
VELMAR_API void Sfera(float SX, float SY, float SZ, float R,
                      std::int32_t N); // sphere: centre, radius, segments
// Two vertices, each after its texture coordinate when Texture is set.
VELMAR_API void LineFree(float TX1, float TY1, float TX2, float TY2, float X1, float Y1, float Z1,
                         float X2, float Y2, float Z2, bool Texture);

// ---- Image buttons ----------------------------------------------------------

// Put in front of the picture names of each button created from now on.
extern VELMAR_API std::string BmpType;
// Reads a BMP file into a bitmap and a palette for it (into Pal); 0 when it cannot be read.
VELMAR_API THandle LoadBMPFromFile(const std::string &FileName, THandle &Pal);
// The region of the file's pixels outside the key colour range (Tolerance upwards); 0 on failure.
VELMAR_API THandle BitmapToRegion(const std::string &BmpName, std::uint32_t TransColor,
                                  std::uint8_t Tolerance);
// Window procedure of the class "IMAGEBUTTON".
VELMAR_API platform::TLResult HoverButtonHandler(THandle Wnd, std::uint32_t iMsg,
                                                 platform::TWParam wParam,
                                                 platform::TLParam lParam);
VELMAR_API bool ImageButtonRegister(); // registers "IMAGEBUTTON" unless it exists

} // namespace velmar
