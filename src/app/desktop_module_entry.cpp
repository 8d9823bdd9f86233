// The entry of the window front end's module.

#include "app/desktop_module.h"

extern "C" const app::DesktopModule* melorix_desktop_module() {
    static const app::DesktopModule module{&app::runDesktop, &app::saveHeadlessScreenshot,
                                           &app::openHeadlessPictures};
    return &module;
}
