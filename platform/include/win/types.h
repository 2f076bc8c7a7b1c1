// Basic types, handles and helper macros of the Windows API, as the program
// and its tests use them. Written from the documented API for 64-bit and
// 32-bit hosts: the sizes of the 32-bit types are fixed, the pointer-sized ones
// follow the host.
#pragma once

#include <cstddef>
#include <cstdint>

#define WINAPI
#define WINAPIV
#define CALLBACK
#define APIENTRY
#define STDMETHODCALLTYPE
#define STDAPI extern "C" HRESULT

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

typedef uint8_t BYTE;
typedef uint16_t WORD;
typedef uint32_t DWORD;
typedef int32_t LONG;
typedef uint32_t ULONG;
typedef int INT;
typedef unsigned int UINT;
typedef int BOOL;
typedef char CHAR;
typedef short SHORT;
typedef unsigned short USHORT;
typedef uint16_t WCHAR;
typedef float FLOAT;
typedef void VOID;
typedef void* PVOID;
typedef void* LPVOID;
typedef const void* LPCVOID;
typedef char* LPSTR;
typedef const char* LPCSTR;
typedef const WCHAR* LPCWSTR;
typedef BYTE* LPBYTE;
typedef WORD* LPWORD;
typedef DWORD* LPDWORD;
typedef LONG* LPLONG;
typedef BOOL* LPBOOL;
typedef int* LPINT;

typedef intptr_t INT_PTR;
typedef uintptr_t UINT_PTR;
typedef intptr_t LONG_PTR;
typedef uintptr_t ULONG_PTR;
typedef uintptr_t DWORD_PTR;
typedef size_t SIZE_T;

typedef UINT_PTR WPARAM;
typedef LONG_PTR LPARAM;
typedef LONG_PTR LRESULT;
typedef LONG HRESULT;
typedef DWORD COLORREF;
typedef WORD ATOM;
typedef WORD LANGID;

typedef void* HANDLE;
typedef HANDLE* LPHANDLE;
typedef void* HGDIOBJ;

// Each kind of handle points to a type of its own, never defined, so that
// handles of different kinds do not mix.
typedef struct WindowHandle* HWND;
typedef struct InstanceHandle* HINSTANCE;
typedef struct DeviceContextHandle* HDC;
typedef struct BitmapHandle* HBITMAP;
typedef struct BrushHandle* HBRUSH;
typedef struct PenHandle* HPEN;
typedef struct FontHandle* HFONT;
typedef struct IconHandle* HICON;
typedef struct MenuHandle* HMENU;
typedef struct PaletteHandle* HPALETTE;
typedef struct ResourceHandle* HRSRC;
typedef HINSTANCE HMODULE;
typedef HICON HCURSOR;

typedef struct tagRECT {
  LONG left;
  LONG top;
  LONG right;
  LONG bottom;
} RECT, *PRECT, *LPRECT;
typedef const RECT* LPCRECT;

typedef struct tagPOINT {
  LONG x;
  LONG y;
} POINT, *PPOINT, *LPPOINT;

typedef struct tagSIZE {
  LONG cx;
  LONG cy;
} SIZE, *PSIZE, *LPSIZE;

typedef struct _GUID {
  DWORD Data1;
  WORD Data2;
  WORD Data3;
  BYTE Data4[8];
} GUID, IID, *LPGUID;
typedef const GUID& REFGUID;
typedef const IID& REFIID;

typedef struct _SECURITY_ATTRIBUTES {
  DWORD nLength;
  LPVOID lpSecurityDescriptor;
  BOOL bInheritHandle;
} SECURITY_ATTRIBUTES, *LPSECURITY_ATTRIBUTES;

// The base of every COM interface.
struct IUnknown {
  virtual HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppvObject) = 0;
  virtual ULONG STDMETHODCALLTYPE AddRef() = 0;
  virtual ULONG STDMETHODCALLTYPE Release() = 0;

 protected:
  ~IUnknown() = default;
};
typedef IUnknown* LPUNKNOWN;

// Packing and unpacking of the platform's 16-bit halves and bytes: the low
// part is the first argument, the high part the second.
constexpr WORD MAKEWORD(DWORD_PTR low, DWORD_PTR high) {
  return static_cast<WORD>((high & 0xFFu) << 8 | (low & 0xFFu));
}
constexpr LONG MAKELONG(DWORD_PTR low, DWORD_PTR high) {
  return static_cast<LONG>(static_cast<DWORD>((high & 0xFFFFu) << 16 | (low & 0xFFFFu)));
}
constexpr WORD LOWORD(DWORD_PTR value) { return static_cast<WORD>(value % 0x10000u); }
constexpr WORD HIWORD(DWORD_PTR value) { return static_cast<WORD>(value / 0x10000u % 0x10000u); }
constexpr BYTE LOBYTE(DWORD_PTR value) { return static_cast<BYTE>(value % 0x100u); }
constexpr BYTE HIBYTE(DWORD_PTR value) { return static_cast<BYTE>(value / 0x100u % 0x100u); }
constexpr WPARAM MAKEWPARAM(DWORD_PTR low, DWORD_PTR high) {
  return static_cast<WPARAM>(static_cast<DWORD>(MAKELONG(low, high)));
}
constexpr LPARAM MAKELPARAM(DWORD_PTR low, DWORD_PTR high) {
  return static_cast<LPARAM>(static_cast<DWORD>(MAKELONG(low, high)));
}

// A resource named by a number carries it in place of the name's address:
// the numbers are 16 bits, and no name lives in the first 64 KiB.
inline LPSTR MAKEINTRESOURCEA(DWORD_PTR id) { return reinterpret_cast<LPSTR>(id & 0xFFFFu); }
#define MAKEINTRESOURCE MAKEINTRESOURCEA
inline bool IS_INTRESOURCE(const void* name) {
  return reinterpret_cast<ULONG_PTR>(name) <= 0xFFFFu;
}

// A language: the primary language in the low 10 bits, the sublanguage above.
constexpr WORD MAKELANGID(WORD primary, WORD sublanguage) {
  return static_cast<WORD>(sublanguage * 0x400u + primary);
}
#define LANG_NEUTRAL 0x00
#define LANG_ENGLISH 0x09
#define LANG_GERMAN 0x07
#define SUBLANG_NEUTRAL 0x00
#define SUBLANG_DEFAULT 0x01
#define SUBLANG_GERMAN 0x01

// A colour: red in the lowest byte, then green, then blue.
constexpr COLORREF RGB(BYTE red, BYTE green, BYTE blue) {
  return static_cast<COLORREF>(blue) << 16 | static_cast<COLORREF>(green) << 8 | red;
}
constexpr BYTE GetRValue(COLORREF color) { return static_cast<BYTE>(color & 0xFFu); }
constexpr BYTE GetGValue(COLORREF color) { return static_cast<BYTE>(color >> 8 & 0xFFu); }
constexpr BYTE GetBValue(COLORREF color) { return static_cast<BYTE>(color >> 16 & 0xFFu); }
#define CLR_INVALID 0xFFFFFFFF

// A result's top bit tells failure; the facility and the code follow.
constexpr bool SUCCEEDED(HRESULT result) { return result >= 0; }
constexpr bool FAILED(HRESULT result) { return result < 0; }
constexpr HRESULT MAKE_HRESULT(DWORD failure, DWORD facility, DWORD code) {
  return static_cast<HRESULT>((failure ? 0x80000000u : 0u) | (facility & 0x7FFFu) << 16 |
                              (code & 0xFFFFu));
}
#define S_OK ((HRESULT)0)
#define S_FALSE ((HRESULT)1)
#define E_NOTIMPL ((HRESULT)0x80004001L)
#define E_NOINTERFACE ((HRESULT)0x80004002L)
#define E_POINTER ((HRESULT)0x80004003L)
#define E_FAIL ((HRESULT)0x80004005L)
#define E_OUTOFMEMORY ((HRESULT)0x8007000EL)
#define E_INVALIDARG ((HRESULT)0x80070057L)
#define CLASS_E_NOAGGREGATION ((HRESULT)0x80040110L)

#define ERROR_SUCCESS 0L
#define ERROR_FILE_NOT_FOUND 2L
#define ERROR_INVALID_HANDLE 6L
#define ERROR_NOT_ENOUGH_MEMORY 8L
#define ERROR_INVALID_PARAMETER 87L
#define ERROR_RESOURCE_DATA_NOT_FOUND 1812L
#define ERROR_RESOURCE_TYPE_NOT_FOUND 1813L
#define ERROR_RESOURCE_NAME_NOT_FOUND 1814L
#define ERROR_INVALID_WINDOW_HANDLE 1400L
#define ERROR_CLASS_ALREADY_EXISTS 1410L
#define ERROR_CANNOT_FIND_WND_CLASS 1407L

#define INFINITE 0xFFFFFFFF
#define MAX_PATH 260
