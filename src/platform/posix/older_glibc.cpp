// The two calls of the C library that the C++ runtime, linked into the
// program, would take from a glibc newer than 2.34: they are given here,
// from older calls, so that the program runs on glibc 2.34 and later. The
// linker sends the runtime's calls here (--wrap).
#include <dlfcn.h>
#include <elf.h>
#include <link.h>
#include <sys/random.h>

#include <cerrno>
#include <cstdint>

namespace {

struct Lookup {
    std::uintptr_t pc;
    dl_find_object* result;
    bool found;
};

int look_in(dl_phdr_info* info, std::size_t, void* data) {
    auto& lookup = *static_cast<Lookup*>(data);
    std::uintptr_t start = UINTPTR_MAX;
    std::uintptr_t end = 0;
    void* eh_frame = nullptr;
    bool holds_pc = false;
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr)& segment = info->dlpi_phdr[i];
        const std::uintptr_t from = info->dlpi_addr + segment.p_vaddr;
        if (segment.p_type == PT_LOAD) {
            const std::uintptr_t to = from + segment.p_memsz;
            if (lookup.pc >= from && lookup.pc < to) holds_pc = true;
            if (from < start) start = from;
            if (to > end) end = to;
        } else if (segment.p_type == PT_GNU_EH_FRAME) {
            eh_frame = reinterpret_cast<void*>(from);
        }
    }
    if (!holds_pc) return 0;
    *lookup.result = {};
    lookup.result->dlfo_map_start = reinterpret_cast<void*>(start);
    lookup.result->dlfo_map_end = reinterpret_cast<void*>(end);
    lookup.result->dlfo_eh_frame = eh_frame;
    lookup.found = true;
    return 1;
}

}  // namespace

extern "C" {

// The unwinder's lookup of the object that holds an address, and of its
// exception tables: 0 when found, -1 otherwise, as glibc 2.35 gives it.
int __wrap__dl_find_object(void* pc, dl_find_object* result) {
    Lookup lookup{reinterpret_cast<std::uintptr_t>(pc), result, false};
    dl_iterate_phdr(look_in, &lookup);
    return lookup.found ? 0 : -1;
}

// std::random_device's source of random numbers, as glibc 2.36 gives it.
std::uint32_t __wrap_arc4random() {
    std::uint32_t value = 0;
    while (getrandom(&value, sizeof value, 0) != static_cast<ssize_t>(sizeof value)) {
        if (errno != EINTR) break;
    }
    return value;
}

}
