// IDirectDraw: the cooperative level, surface creation and the display mode.
#pragma once

#include <ddraw.h>

#include <atomic>
#include <mutex>
#include <vector>

namespace standin::ddraw {

// Only pointers to it are used in this header, so the full type is not needed here.
class Surface;

// A COM object whose lifetime is a reference count. The count and the zombie flag are atomics and
// stand outside the mutex; the surface list, the cooperative level, the exclusive flag and the
// window belong together and are read or changed with mutex_ held.
class DirectDraw final : public IDirectDraw {
 public:
  DirectDraw() = default;

  // A surface whose last reference went: it is forgotten and destroyed.
  void SurfaceReleased(Surface* surface);

  // IUnknown
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;

  // What the program calls.
  HRESULT STDMETHODCALLTYPE CreateSurface(LPDDSURFACEDESC desc, LPDIRECTDRAWSURFACE* surface,
                                          IUnknown* outer) override;
  HRESULT STDMETHODCALLTYPE GetDisplayMode(LPDDSURFACEDESC desc) override;
  HRESULT STDMETHODCALLTYPE SetCooperativeLevel(HWND window, DWORD flags) override;

  // The rest gives DDERR_UNSUPPORTED (E_NOTIMPL): the program never calls it.
  HRESULT STDMETHODCALLTYPE Compact() override;
  HRESULT STDMETHODCALLTYPE CreateClipper(DWORD, LPDIRECTDRAWCLIPPER*, IUnknown*) override;
  HRESULT STDMETHODCALLTYPE CreatePalette(DWORD, LPPALETTEENTRY, LPDIRECTDRAWPALETTE*,
                                          IUnknown*) override;
  HRESULT STDMETHODCALLTYPE DuplicateSurface(LPDIRECTDRAWSURFACE, LPDIRECTDRAWSURFACE*) override;
  HRESULT STDMETHODCALLTYPE EnumDisplayModes(DWORD, LPDDSURFACEDESC, LPVOID,
                                             LPDDENUMMODESCALLBACK) override;
  HRESULT STDMETHODCALLTYPE EnumSurfaces(DWORD, LPDDSURFACEDESC, LPVOID,
                                         LPDDENUMSURFACESCALLBACK) override;
  HRESULT STDMETHODCALLTYPE FlipToGDISurface() override;
  HRESULT STDMETHODCALLTYPE GetCaps(LPDDCAPS, LPDDCAPS) override;
  HRESULT STDMETHODCALLTYPE GetFourCCCodes(LPDWORD, LPDWORD) override;
  HRESULT STDMETHODCALLTYPE GetGDISurface(LPDIRECTDRAWSURFACE*) override;
  HRESULT STDMETHODCALLTYPE GetMonitorFrequency(LPDWORD) override;
  HRESULT STDMETHODCALLTYPE GetScanLine(LPDWORD) override;
  HRESULT STDMETHODCALLTYPE GetVerticalBlankStatus(LPBOOL) override;
  HRESULT STDMETHODCALLTYPE Initialize(GUID*) override;
  HRESULT STDMETHODCALLTYPE RestoreDisplayMode() override;
  HRESULT STDMETHODCALLTYPE SetDisplayMode(DWORD, DWORD, DWORD) override;
  HRESULT STDMETHODCALLTYPE WaitForVerticalBlank(DWORD, HANDLE) override;

 private:
  // Private, so outside code can neither delete the object nor make one as a local variable: it
  // has to live on the heap and end through its own members.
  ~DirectDraw() = default;
  HRESULT Unsupported(const char* method);
  HRESULT CreateFlipChain(LPDIRECTDRAWSURFACE* surface);
  void Adopt(Surface* surface);
  void Destroy();
  void LeaveExclusive();

  // Starts at one: whoever creates the object already holds a reference and must not add another
  // for itself.
  std::atomic<ULONG> references_{1};
  // Atomic, so it can be tested without taking mutex_.
  std::atomic<bool> zombie_{false};

  std::mutex mutex_;                // guards what follows
  // Plain pointers: removing one from the list, or destroying the list, neither releases nor
  // destroys the surface.
  std::vector<Surface*> surfaces_;  // the ones made here (a flip chain by its front)
  // Zero, false and null below are the state before any cooperative level has been set.
  DWORD level_ = 0;
  bool exclusive_ = false;
  HWND window_ = nullptr;
};

}  // namespace standin::ddraw
