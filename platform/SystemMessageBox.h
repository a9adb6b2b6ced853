#pragma once
// The plain system message box used by a few low-level errors of the
// foundation and the root object. A GUI installs a real box; tests install a
// recorder; without either, the text goes to standard error.

#include <cstdint>
#include <functional>
#include <string_view>

namespace platform {

// Style bits and answers, with the values the callers were written against.
enum : uint32_t {
    MB_OK = 0x0,
    MB_OKCANCEL = 0x1,
    MB_ABORTRETRYIGNORE = 0x2,
    MB_YESNOCANCEL = 0x3,
    MB_YESNO = 0x4,
    MB_RETRYCANCEL = 0x5,
    MB_CANCELTRYCONTINUE = 0x6,
    MB_ICONERROR = 0x10,
    MB_ICONQUESTION = 0x20,
    MB_ICONWARNING = 0x30,
    MB_ICONINFORMATION = 0x40,
    MB_DEFBUTTON2 = 0x100,
    MB_DEFBUTTON3 = 0x200,
    MB_DEFBUTTON4 = 0x300,
    MB_SETFOREGROUND = 0x10000,
    // The bits of the button group, the icon and the default button.
    MB_TYPEMASK = 0xF,
    MB_ICONMASK = 0xF0,
    MB_DEFMASK = 0xF00,
};
enum : int {
    IDOK = 1,
    IDCANCEL = 2,
    IDABORT = 3,
    IDRETRY = 4,
    IDIGNORE = 5,
    IDYES = 6,
    IDNO = 7,
    IDTRYAGAIN = 10,
    IDCONTINUE = 11,
};

using SystemMessageBoxHandler =
    std::function<int(void* owner, std::u16string_view text, std::u16string_view caption, uint32_t style)>;

// Shows the box through the installed handler and returns the pressed button.
int ShowSystemMessageBox(void* owner, std::u16string_view text, std::u16string_view caption, uint32_t style);

// Installs a handler (an empty one restores the standard-error default) and returns the previous one.
SystemMessageBoxHandler SetSystemMessageBoxHandler(SystemMessageBoxHandler handler);

} // namespace platform
