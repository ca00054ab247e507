// A caller of libTavolet.so that is no Qt program: it loads the library,
// calls Execute in print mode and ends with 0 when Execute said true.
// Arguments: the library, the printer, a file holding the pages text.
#include <dlfcn.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

using TExecute = bool (*)(const char*, std::int32_t, std::int32_t, long double, long double, const char*);

int main(int argc, char** argv) {
    if (argc != 4)
        return 2;
    std::ifstream f(argv[3], std::ios::binary);
    const std::string sayfalar((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    void* k = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (!k) {
        std::fprintf(stderr, "%s\n", dlerror());
        return 3;
    }
    auto execute = reinterpret_cast<TExecute>(dlsym(k, "Execute"));
    if (!execute)
        return 4;
    const bool sonuc = execute(argv[2], 1, 2, 82.5L, 150.0L, sayfalar.c_str());
    return sonuc ? 0 : 1;
}
