// Which OpenGL implementations the window treats as software rasterisers (and then draws with
// SDL's software renderer instead).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontends/sdl/renderer.h"

namespace vf {
namespace {

// The renderer's name alone decides. LLVM stands both in a software rasteriser's name and in a
// graphics card's, so that word by itself must not count as a sign of software; likewise
// Microsoft's basic driver is recognised although its name begins with D3D12. A null name gives
// false.
TEST(WindowRenderer, SoftwareRasterisersAreToldFromGraphicsCards) {
  const struct {
    const char* gl_renderer;  // as OpenGL's GL_RENDERER names them
    bool software;
  } kCases[] = {
      {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
      {"softpipe", true},
      {"Software Rasterizer", true},
      {"D3D12 (Microsoft Basic Render Driver)", true},
      {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
      // A card's driver built with LLVM is still a card.
      {"AMD Radeon RX 6600 (navi23, LLVM 15.0.7, DRM 3.49, 6.1.0-13-amd64)", false},
      {"NVIDIA GeForce GTX 1060 6GB/PCIe/SSE2", false},
      {"virgl", false},
      {"", false},
      {nullptr, false},
  };
  for (const auto& c : kCases) {
    // The last row has no name to print, so the failure message shows a substitute for it.
    EXPECT_EQ(is_software_rasteriser(c.gl_renderer), c.software)
        << (c.gl_renderer ? c.gl_renderer : "(none)");
  }
}

// The base list must give false, and adding one name to it must give true, which shows that each
// of the four names is enough alone and that GLX is not.
TEST(WindowRenderer, OpenGlIsAskedOnlyWhereTheXServerMayRenderDirectly) {
  // Xvfb's extensions: GLX, but no DRI of any kind.
  const std::vector<std::string> xvfb = {"BIG-REQUESTS",
                                         "Composite",
                                         "DAMAGE",
                                         "DOUBLE-BUFFER",
                                         "GLX",
                                         "Generic Event Extension",
                                         "MIT-SCREEN-SAVER",
                                         "MIT-SHM",
                                         "Present",
                                         "RANDR",
                                         "RECORD",
                                         "RENDER",
                                         "SECURITY",
                                         "SHAPE",
                                         "SYNC",
                                         "X-Resource",
                                         "XC-MISC",
                                         "XFIXES",
                                         "XINERAMA",
                                         "XInputExtension",
                                         "XKEYBOARD",
                                         "XTEST",
                                         "XVideo"};
  // Copies the base list on each call, so names from earlier calls do not add up and each check
  // differs from the base by one entry.
  const auto with = [&xvfb](const char* extra) {
    std::vector<std::string> names = xvfb;
    names.emplace_back(extra);
    return names;
  };
  EXPECT_FALSE(x_server_may_render_directly(xvfb));
  EXPECT_FALSE(x_server_may_render_directly({}));
  // This name begins with DRI3, so a search for a prefix or a part of a name would accept it.
  EXPECT_FALSE(x_server_may_render_directly(with("DRI3-like")));  // the whole name counts
  // NV-GLX counts while the plain GLX already in the base list does not, so here too the names are
  // compared whole.
  for (const char* direct : {"DRI3", "DRI2", "XFree86-DRI", "NV-GLX"})
    EXPECT_TRUE(x_server_may_render_directly(with(direct))) << direct;
}

}  // namespace
}  // namespace vf
