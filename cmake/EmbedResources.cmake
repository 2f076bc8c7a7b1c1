# Writes OUT, a C++ source that registers the bytes of the compiled resource
# file IN as the module's resources.
file(READ ${IN} hex HEX)
string(LENGTH "${hex}" len)
math(EXPR size "${len} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "((0x..,){16})" "\\1\n" bytes "${bytes}")
file(WRITE ${OUT} "// Generated from the compiled resource script; do not edit.
#include \"kernel32/resources.h\"

namespace {
const unsigned char kResources[${size}] = {
${bytes}
};
[[maybe_unused]] const bool kRegistered = (standin::RegisterModuleResources(kResources, sizeof kResources), true);
}  // namespace
")
