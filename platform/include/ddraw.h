// DirectDraw (the first interface versions): the DirectDraw object, surfaces,
// their descriptions and result codes.
#pragma once

#include "windows.h"

// Declared ahead of their definitions because the pointer typedefs, DDBLTFX and the interfaces
// themselves refer to one another.
struct IDirectDraw;
struct IDirectDrawSurface;
struct IDirectDrawPalette;
struct IDirectDrawClipper;
typedef IDirectDraw* LPDIRECTDRAW;
typedef IDirectDrawSurface* LPDIRECTDRAWSURFACE;
typedef IDirectDrawPalette* LPDIRECTDRAWPALETTE;
typedef IDirectDrawClipper* LPDIRECTDRAWCLIPPER;

// An inclusive range of raw pixel values in the surface's own format, not COLORREFs. A key of a
// single colour has the same value in both fields.
typedef struct _DDCOLORKEY {
  DWORD dwColorSpaceLowValue;
  DWORD dwColorSpaceHighValue;
} DDCOLORKEY, *LPDDCOLORKEY;

typedef struct _DDSCAPS {
  DWORD dwCaps;
} DDSCAPS, *LPDDSCAPS;

// dwFlags decides which name of each union applies: with DDPF_RGB the bit count and the colour
// masks, with DDPF_FOURCC the code in dwFourCC. A 5-6-5 format has a bit count of 16 and the masks
// 0xF800, 0x07E0 and 0x001F.
typedef struct _DDPIXELFORMAT {
  DWORD dwSize;
  DWORD dwFlags;
  DWORD dwFourCC;
  union {
    DWORD dwRGBBitCount;
    DWORD dwYUVBitCount;
    DWORD dwZBufferBitDepth;
    DWORD dwAlphaBitDepth;
  };
  union {
    DWORD dwRBitMask;
    DWORD dwYBitMask;
  };
  union {
    DWORD dwGBitMask;
    DWORD dwUBitMask;
  };
  union {
    DWORD dwBBitMask;
    DWORD dwVBitMask;
  };
  union {
    DWORD dwRGBAlphaBitMask;
    DWORD dwYUVAlphaBitMask;
  };
} DDPIXELFORMAT, *LPDDPIXELFORMAT;

// The DDSD_ bits in dwFlags say which of the other fields hold a value; a field without its bit is
// to be ignored. dwSize must be set to sizeof(DDSURFACEDESC) before a call. Write it with sizeof,
// since lpSurface makes the size depend on the width of a pointer.
typedef struct _DDSURFACEDESC {
  DWORD dwSize;
  DWORD dwFlags;
  // Height comes before width here, the reverse of SetDisplayMode's parameters, so take care with
  // positional initialisers.
  DWORD dwHeight;
  DWORD dwWidth;
  union {
    // Bytes from the start of one row to the next. It can exceed width times bytes per pixel, so
    // code that walks a locked surface must step by it. DDSD_PITCH and DDSD_LINEARSIZE tell which
    // name of the union is meant.
    LONG lPitch;
    DWORD dwLinearSize;
  };
  DWORD dwBackBufferCount;
  // One slot with three meanings, so at most one of DDSD_MIPMAPCOUNT, DDSD_ZBUFFERBITDEPTH and
  // DDSD_REFRESHRATE can describe it at a time.
  union {
    DWORD dwMipMapCount;
    DWORD dwZBufferBitDepth;
    DWORD dwRefreshRate;
  };
  DWORD dwAlphaBitDepth;
  DWORD dwReserved;
  // Filled in by Lock, and good only until the matching Unlock.
  LPVOID lpSurface;
  DDCOLORKEY ddckCKDestOverlay;
  DDCOLORKEY ddckCKDestBlt;
  DDCOLORKEY ddckCKSrcOverlay;
  DDCOLORKEY ddckCKSrcBlt;
  DDPIXELFORMAT ddpfPixelFormat;
  DDSCAPS ddsCaps;
} DDSURFACEDESC, *LPDDSURFACEDESC;

// Extra operands for Blt, whose flags decide which fields are read: a colour fill needs just
// dwSize and dwFillColor.
typedef struct _DDBLTFX {
  DWORD dwSize;
  DWORD dwDDFX;
  DWORD dwROP;
  DWORD dwDDROP;
  DWORD dwRotationAngle;
  DWORD dwZBufferOpCode;
  DWORD dwZBufferLow;
  DWORD dwZBufferHigh;
  DWORD dwZBufferBaseDest;
  DWORD dwZDestConstBitDepth;
  // Where pointers are wider than a DWORD, storing the constant sets only part of this union, so
  // read back only the member that was written.
  union {
    DWORD dwZDestConst;
    LPDIRECTDRAWSURFACE lpDDSZBufferDest;
  };
  DWORD dwZSrcConstBitDepth;
  union {
    DWORD dwZSrcConst;
    LPDIRECTDRAWSURFACE lpDDSZBufferSrc;
  };
  DWORD dwAlphaEdgeBlendBitDepth;
  DWORD dwAlphaEdgeBlend;
  DWORD dwReserved;
  DWORD dwAlphaDestConstBitDepth;
  union {
    DWORD dwAlphaDestConst;
    LPDIRECTDRAWSURFACE lpDDSAlphaDest;
  };
  DWORD dwAlphaSrcConstBitDepth;
  union {
    DWORD dwAlphaSrcConst;
    LPDIRECTDRAWSURFACE lpDDSAlphaSrc;
  };
  union {
    // A raw pixel value in the destination's format, not a COLORREF: pure red is 0xF800 on a 5-6-5
    // surface, while RGB(255, 0, 0) is 0x0000FF.
    DWORD dwFillColor;
    DWORD dwFillDepth;
    DWORD dwFillPixel;
    LPDIRECTDRAWSURFACE lpDDSPattern;
  };
  DDCOLORKEY ddckDestColorkey;
  DDCOLORKEY ddckSrcColorkey;
} DDBLTFX, *LPDDBLTFX;

// Structures that only appear in signatures the program never calls.
struct _DDCAPS;
// The structure stays incomplete, so code can pass such a pointer along but cannot read through it
// or take the structure's size.
typedef struct _DDCAPS* LPDDCAPS;
struct _DDBLTBATCH;
typedef struct _DDBLTBATCH* LPDDBLTBATCH;
struct _DDOVERLAYFX;
typedef struct _DDOVERLAYFX* LPDDOVERLAYFX;

// The LPVOID receives the lpContext given to the enumerating call. The return value tells the
// enumeration whether to go on.
typedef HRESULT(WINAPI* LPDDENUMMODESCALLBACK)(LPDDSURFACEDESC, LPVOID);
typedef HRESULT(WINAPI* LPDDENUMSURFACESCALLBACK)(LPDIRECTDRAWSURFACE, LPDDSURFACEDESC, LPVOID);

// The declaration order fixes the vtable slots, which follow the three of IUnknown. Reordering,
// inserting or removing a method would break callers compiled against the established layout.
struct IDirectDraw : public IUnknown {
  virtual HRESULT STDMETHODCALLTYPE Compact() = 0;
  virtual HRESULT STDMETHODCALLTYPE CreateClipper(DWORD dwFlags, LPDIRECTDRAWCLIPPER* lplpDDClipper,
                                                  IUnknown* pUnkOuter) = 0;
  virtual HRESULT STDMETHODCALLTYPE CreatePalette(DWORD dwFlags, LPPALETTEENTRY lpColorTable,
                                                  LPDIRECTDRAWPALETTE* lplpDDPalette,
                                                  IUnknown* pUnkOuter) = 0;
  // The new surface comes back through lplpDDSurface holding a reference that the caller must
  // Release. pUnkOuter is for COM aggregation and is normally null.
  virtual HRESULT STDMETHODCALLTYPE CreateSurface(LPDDSURFACEDESC lpDDSurfaceDesc,
                                                  LPDIRECTDRAWSURFACE* lplpDDSurface,
                                                  IUnknown* pUnkOuter) = 0;
  virtual HRESULT STDMETHODCALLTYPE DuplicateSurface(LPDIRECTDRAWSURFACE lpDDSurface,
                                                     LPDIRECTDRAWSURFACE* lplpDupDDSurface) = 0;
  virtual HRESULT STDMETHODCALLTYPE EnumDisplayModes(DWORD dwFlags, LPDDSURFACEDESC lpDDSurfaceDesc,
                                                     LPVOID lpContext,
                                                     LPDDENUMMODESCALLBACK lpEnumModesCallback) = 0;
  virtual HRESULT STDMETHODCALLTYPE EnumSurfaces(DWORD dwFlags, LPDDSURFACEDESC lpDDSD,
                                                 LPVOID lpContext,
                                                 LPDDENUMSURFACESCALLBACK lpEnumSurfacesCallback) = 0;
  virtual HRESULT STDMETHODCALLTYPE FlipToGDISurface() = 0;
  virtual HRESULT STDMETHODCALLTYPE GetCaps(LPDDCAPS lpDDDriverCaps, LPDDCAPS lpDDHELCaps) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetDisplayMode(LPDDSURFACEDESC lpDDSurfaceDesc) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetFourCCCodes(LPDWORD lpNumCodes, LPDWORD lpCodes) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetGDISurface(LPDIRECTDRAWSURFACE* lplpGDIDDSurface) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetMonitorFrequency(LPDWORD lpdwFrequency) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetScanLine(LPDWORD lpdwScanLine) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetVerticalBlankStatus(LPBOOL lpbIsInVB) = 0;
  virtual HRESULT STDMETHODCALLTYPE Initialize(GUID* lpGUID) = 0;
  virtual HRESULT STDMETHODCALLTYPE RestoreDisplayMode() = 0;
  // Comes before creating surfaces or changing the display mode; DDERR_NOCOOPERATIVELEVELSET is
  // the code for calls made too early.
  virtual HRESULT STDMETHODCALLTYPE SetCooperativeLevel(HWND hWnd, DWORD dwFlags) = 0;
  virtual HRESULT STDMETHODCALLTYPE SetDisplayMode(DWORD dwWidth, DWORD dwHeight, DWORD dwBpp) = 0;
  virtual HRESULT STDMETHODCALLTYPE WaitForVerticalBlank(DWORD dwFlags, HANDLE hEvent) = 0;

 protected:
  // Protected, so deleting through an interface pointer does not compile and lifetime stays with
  // AddRef and Release. It is not virtual, because a virtual destructor would add entries to the
  // vtable.
  ~IDirectDraw() = default;
};

// Direct access to the pixels comes in pairs, Lock with Unlock and GetDC with ReleaseDC, and each
// must be closed before the surface is blitted or flipped. As in IDirectDraw, the order of the
// methods is the binary layout.
struct IDirectDrawSurface : public IUnknown {
  virtual HRESULT STDMETHODCALLTYPE AddAttachedSurface(LPDIRECTDRAWSURFACE lpDDSAttachedSurface) = 0;
  virtual HRESULT STDMETHODCALLTYPE AddOverlayDirtyRect(LPRECT lpRect) = 0;
  // A null rectangle means the whole surface, and rectangles of different sizes stretch the
  // picture. With DDBLT_COLORFILL there is no source, so lpDDSrcSurface may be null.
  virtual HRESULT STDMETHODCALLTYPE Blt(LPRECT lpDestRect, LPDIRECTDRAWSURFACE lpDDSrcSurface,
                                        LPRECT lpSrcRect, DWORD dwFlags, LPDDBLTFX lpDDBltFx) = 0;
  virtual HRESULT STDMETHODCALLTYPE BltBatch(LPDDBLTBATCH lpDDBltBatch, DWORD dwCount,
                                             DWORD dwFlags) = 0;
  // Takes only a destination position, so it cannot stretch. dwTrans wants the DDBLTFAST_ flags,
  // whose values differ from Blt's: the source colour key is 0x1 here but 0x8000 there.
  virtual HRESULT STDMETHODCALLTYPE BltFast(DWORD dwX, DWORD dwY, LPDIRECTDRAWSURFACE lpDDSrcSurface,
                                            LPRECT lpSrcRect, DWORD dwTrans) = 0;
  virtual HRESULT STDMETHODCALLTYPE DeleteAttachedSurface(DWORD dwFlags,
                                                          LPDIRECTDRAWSURFACE lpDDSAttachedSurface) = 0;
  virtual HRESULT STDMETHODCALLTYPE EnumAttachedSurfaces(LPVOID lpContext,
                                                         LPDDENUMSURFACESCALLBACK lpEnumSurfacesCallback) = 0;
  virtual HRESULT STDMETHODCALLTYPE EnumOverlayZOrders(DWORD dwFlags, LPVOID lpContext,
                                                       LPDDENUMSURFACESCALLBACK lpfnCallback) = 0;
  // Exchanges the pixel memory behind the surfaces of the chain, not the interface pointers: the
  // caller's front and back buffer pointers keep their roles.
  virtual HRESULT STDMETHODCALLTYPE Flip(LPDIRECTDRAWSURFACE lpDDSurfaceTargetOverride,
                                         DWORD dwFlags) = 0;
  // Picks the attached surface by the DDSCAPS_ bits asked for, and adds a reference that the
  // caller must Release.
  virtual HRESULT STDMETHODCALLTYPE GetAttachedSurface(LPDDSCAPS lpDDSCaps,
                                                       LPDIRECTDRAWSURFACE* lplpDDAttachedSurface) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetBltStatus(DWORD dwFlags) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetCaps(LPDDSCAPS lpDDSCaps) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetClipper(LPDIRECTDRAWCLIPPER* lplpDDClipper) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetColorKey(DWORD dwFlags, LPDDCOLORKEY lpDDColorKey) = 0;
  // The surface counts as locked while the DC is out, so ReleaseDC has to follow before other work
  // on it.
  virtual HRESULT STDMETHODCALLTYPE GetDC(HDC* lphDC) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetFlipStatus(DWORD dwFlags) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetOverlayPosition(LPLONG lplX, LPLONG lplY) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetPalette(LPDIRECTDRAWPALETTE* lplpDDPalette) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetPixelFormat(LPDDPIXELFORMAT lpDDPixelFormat) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetSurfaceDesc(LPDDSURFACEDESC lpDDSurfaceDesc) = 0;
  virtual HRESULT STDMETHODCALLTYPE Initialize(LPDIRECTDRAW lpDD, LPDDSURFACEDESC lpDDSurfaceDesc) = 0;
  virtual HRESULT STDMETHODCALLTYPE IsLost() = 0;
  // With a rectangle, lpSurface points at its top left pixel, while lPitch is still that of the
  // whole surface.
  virtual HRESULT STDMETHODCALLTYPE Lock(LPRECT lpDestRect, LPDDSURFACEDESC lpDDSurfaceDesc,
                                         DWORD dwFlags, HANDLE hEvent) = 0;
  virtual HRESULT STDMETHODCALLTYPE ReleaseDC(HDC hDC) = 0;
  // Brings back the memory of a lost surface but not its contents, which have to be drawn again.
  virtual HRESULT STDMETHODCALLTYPE Restore() = 0;
  virtual HRESULT STDMETHODCALLTYPE SetClipper(LPDIRECTDRAWCLIPPER lpDDClipper) = 0;
  virtual HRESULT STDMETHODCALLTYPE SetColorKey(DWORD dwFlags, LPDDCOLORKEY lpDDColorKey) = 0;
  virtual HRESULT STDMETHODCALLTYPE SetOverlayPosition(LONG lX, LONG lY) = 0;
  virtual HRESULT STDMETHODCALLTYPE SetPalette(LPDIRECTDRAWPALETTE lpDDPalette) = 0;
  // Takes the lpSurface pointer that Lock returned, not the rectangle; null stands for a lock of
  // the whole surface.
  virtual HRESULT STDMETHODCALLTYPE Unlock(LPVOID lpSurfaceData) = 0;
  virtual HRESULT STDMETHODCALLTYPE UpdateOverlay(LPRECT lpSrcRect, LPDIRECTDRAWSURFACE lpDDDestSurface,
                                                  LPRECT lpDestRect, DWORD dwFlags,
                                                  LPDDOVERLAYFX lpDDOverlayFx) = 0;
  virtual HRESULT STDMETHODCALLTYPE UpdateOverlayDisplay(DWORD dwFlags) = 0;
  virtual HRESULT STDMETHODCALLTYPE UpdateOverlayZOrder(DWORD dwFlags,
                                                        LPDIRECTDRAWSURFACE lpDDSReference) = 0;

 protected:
  ~IDirectDrawSurface() = default;
};

// Palettes and clippers are never created by the program; only their names
// appear in signatures.
struct IDirectDrawPalette : public IUnknown {
 protected:
  // Without methods of its own the interface offers only IUnknown's, and these remain pure
  // virtual, so it cannot be instantiated.
  ~IDirectDrawPalette() = default;
};
struct IDirectDrawClipper : public IUnknown {
 protected:
  ~IDirectDrawClipper() = default;
};

// DirectDrawCreate's special "GUIDs".
#define DDCREATE_HARDWAREONLY ((GUID*)1)
// Small integers posing as pointers: an implementation must compare lpGUID with them before
// reading a GUID through it.
#define DDCREATE_EMULATIONONLY ((GUID*)2)

// C linkage keeps the exported name unmangled. A null lpGUID selects the active display driver.
extern "C" HRESULT WINAPI DirectDrawCreate(GUID* lpGUID, LPDIRECTDRAW* lplpDD, IUnknown* pUnkOuter);

// Surface description flags.
#define DDSD_CAPS 0x00000001
// Each bit vouches for a field of DDSURFACEDESC, both in descriptions passed in and in those
// filled in by a call. Combine them with OR.
#define DDSD_HEIGHT 0x00000002
#define DDSD_WIDTH 0x00000004
#define DDSD_PITCH 0x00000008
#define DDSD_BACKBUFFERCOUNT 0x00000020
#define DDSD_ZBUFFERBITDEPTH 0x00000040
#define DDSD_ALPHABITDEPTH 0x00000080
#define DDSD_LPSURFACE 0x00000800
#define DDSD_PIXELFORMAT 0x00001000
#define DDSD_CKDESTOVERLAY 0x00002000
#define DDSD_CKDESTBLT 0x00004000
#define DDSD_CKSRCOVERLAY 0x00008000
#define DDSD_CKSRCBLT 0x00010000
#define DDSD_MIPMAPCOUNT 0x00020000
#define DDSD_REFRESHRATE 0x00040000
#define DDSD_LINEARSIZE 0x00080000
#define DDSD_ALL 0x000ff9ee

// Surface capabilities.
#define DDSCAPS_ALPHA 0x00000002
// A flipping chain is requested as a primary surface with DDSCAPS_FLIP and DDSCAPS_COMPLEX plus a
// dwBackBufferCount; its back buffer is then fetched through GetAttachedSurface with this bit.
#define DDSCAPS_BACKBUFFER 0x00000004
#define DDSCAPS_COMPLEX 0x00000008
#define DDSCAPS_FLIP 0x00000010
#define DDSCAPS_FRONTBUFFER 0x00000020
#define DDSCAPS_OFFSCREENPLAIN 0x00000040
#define DDSCAPS_OVERLAY 0x00000080
#define DDSCAPS_PALETTE 0x00000100
#define DDSCAPS_PRIMARYSURFACE 0x00000200
#define DDSCAPS_SYSTEMMEMORY 0x00000800
#define DDSCAPS_TEXTURE 0x00001000
#define DDSCAPS_3DDEVICE 0x00002000
#define DDSCAPS_VIDEOMEMORY 0x00004000
#define DDSCAPS_VISIBLE 0x00008000
#define DDSCAPS_WRITEONLY 0x00010000
#define DDSCAPS_ZBUFFER 0x00020000
#define DDSCAPS_OWNDC 0x00040000
#define DDSCAPS_MODEX 0x00200000
#define DDSCAPS_MIPMAP 0x00400000
#define DDSCAPS_LOCALVIDMEM 0x10000000

// Pixel format flags.
#define DDPF_ALPHAPIXELS 0x00000001
#define DDPF_ALPHA 0x00000002
#define DDPF_FOURCC 0x00000004
// Palette formats are flagged together with DDPF_RGB, so test for these bits before relying on the
// colour masks.
#define DDPF_PALETTEINDEXED4 0x00000008
#define DDPF_PALETTEINDEXEDTO8 0x00000010
#define DDPF_PALETTEINDEXED8 0x00000020
#define DDPF_RGB 0x00000040

// Cooperative levels.
#define DDSCL_FULLSCREEN 0x00000001
#define DDSCL_ALLOWREBOOT 0x00000002
#define DDSCL_NOWINDOWCHANGES 0x00000004
#define DDSCL_NORMAL 0x00000008
// Goes together with DDSCL_FULLSCREEN; a windowed program asks for DDSCL_NORMAL instead.
#define DDSCL_EXCLUSIVE 0x00000010
#define DDSCL_ALLOWMODEX 0x00000040
#define DDSCL_SETFOCUSWINDOW 0x00000080
#define DDSCL_SETDEVICEWINDOW 0x00000100
#define DDSCL_CREATEDEVICEWINDOW 0x00000200
#define DDSCL_MULTITHREADED 0x00000400
#define DDSCL_FPUSETUP 0x00000800
#define DDSCL_FPUPRESERVE 0x00001000

// Blits, flips, colour keys and locks.
#define DDBLT_WAIT 0x01000000
#define DDBLT_COLORFILL 0x00000400
// Uses the key stored in the source surface by SetColorKey with DDCKEY_SRCBLT, not the
// ddckSrcColorkey of DDBLTFX.
#define DDBLT_KEYSRC 0x00008000
// Zero, so it cannot be tested with AND: it means that neither colour key bit is set.
#define DDBLTFAST_NOCOLORKEY 0x00000000
#define DDBLTFAST_SRCCOLORKEY 0x00000001
#define DDBLTFAST_DESTCOLORKEY 0x00000002
#define DDBLTFAST_WAIT 0x00000010
#define DDBLTFAST_DONOTWAIT 0x00000020
// The wait flag has a different value in each family, 0x01000000 for Blt, 0x10 for BltFast and 0x1
// for Flip and Lock, so they are not interchangeable.
#define DDFLIP_WAIT 0x00000001
#define DDFLIP_EVEN 0x00000002
#define DDFLIP_ODD 0x00000004
#define DDFLIP_NOVSYNC 0x00000008
#define DDCKEY_COLORSPACE 0x00000001
#define DDCKEY_DESTBLT 0x00000002
#define DDCKEY_DESTOVERLAY 0x00000004
#define DDCKEY_SRCBLT 0x00000008
#define DDCKEY_SRCOVERLAY 0x00000010
// Also zero, and so the default behaviour of Lock rather than a bit to look for.
#define DDLOCK_SURFACEMEMORYPTR 0x00000000
#define DDLOCK_WAIT 0x00000001
#define DDLOCK_EVENT 0x00000002
#define DDLOCK_READONLY 0x00000010
#define DDLOCK_WRITEONLY 0x00000020
#define DDLOCK_NOSYSLOCK 0x00000800

// Result codes.
// DirectDraw's own failures are in facility 0x876.
constexpr HRESULT DirectDrawFailure(DWORD code) { return MAKE_HRESULT(1, 0x876, code); }
#define DD_OK S_OK
// A success code: SUCCEEDED accepts it, so a caller that cares about the difference must compare
// with DD_OK.
#define DD_FALSE S_FALSE
// This and the next three are aliases of general COM codes, so they lie outside facility 0x876 and
// cannot be told apart from the same codes of other components.
#define DDERR_GENERIC E_FAIL
#define DDERR_INVALIDPARAMS E_INVALIDARG
#define DDERR_OUTOFMEMORY E_OUTOFMEMORY
#define DDERR_UNSUPPORTED E_NOTIMPL
// The severity bit, the facility and the code combine to 0x88760005, negative as an HRESULT, so
// FAILED is true. Being constexpr, these values also work as case labels.
#define DDERR_ALREADYINITIALIZED DirectDrawFailure(5)
#define DDERR_CANNOTATTACHSURFACE DirectDrawFailure(10)
#define DDERR_CANNOTDETACHSURFACE DirectDrawFailure(20)
#define DDERR_CURRENTLYNOTAVAIL DirectDrawFailure(40)
#define DDERR_INVALIDCAPS DirectDrawFailure(100)
#define DDERR_INVALIDMODE DirectDrawFailure(120)
#define DDERR_INVALIDOBJECT DirectDrawFailure(130)
#define DDERR_INVALIDPIXELFORMAT DirectDrawFailure(145)
#define DDERR_INVALIDRECT DirectDrawFailure(150)
#define DDERR_LOCKEDSURFACES DirectDrawFailure(160)
#define DDERR_NOCOOPERATIVELEVELSET DirectDrawFailure(212)
#define DDERR_NOCOLORKEY DirectDrawFailure(215)
#define DDERR_NOCOLORKEYHW DirectDrawFailure(220)
#define DDERR_NOEXCLUSIVEMODE DirectDrawFailure(225)
#define DDERR_NOTFOUND DirectDrawFailure(255)
#define DDERR_SURFACEBUSY DirectDrawFailure(430)
// Code 450 is 0x1C2, giving 0x887601C2. The usual answer is to call Restore, redraw the surface
// and repeat the operation.
#define DDERR_SURFACELOST DirectDrawFailure(450)
#define DDERR_SURFACENOTATTACHED DirectDrawFailure(460)
#define DDERR_TOOBIGHEIGHT DirectDrawFailure(470)
#define DDERR_TOOBIGSIZE DirectDrawFailure(480)
#define DDERR_TOOBIGWIDTH DirectDrawFailure(490)
#define DDERR_UNSUPPORTEDFORMAT DirectDrawFailure(510)
// A passing state rather than a lasting failure: the caller may try again, or use the call's wait
// flag to have it wait.
#define DDERR_WASSTILLDRAWING DirectDrawFailure(540)
#define DDERR_INVALIDDIRECTDRAWGUID DirectDrawFailure(561)
#define DDERR_EXCLUSIVEMODEALREADYSET DirectDrawFailure(581)
#define DDERR_NOTFLIPPABLE DirectDrawFailure(582)
#define DDERR_NOTLOCKED DirectDrawFailure(584)
#define DDERR_NOTPALETTIZED DirectDrawFailure(589)
#define DDERR_NODC DirectDrawFailure(586)
#define DDERR_WRONGMODE DirectDrawFailure(587)
#define DDERR_DCALREADYCREATED DirectDrawFailure(620)
#define DDERR_CANTCREATEDC DirectDrawFailure(585)
