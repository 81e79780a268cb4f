// Resource files compiled into the binary (see cmake/EmbedResources.cmake).
#pragma once

#include <cstddef>

namespace plat::res {

struct EmbeddedFile {
    const char* name;  // base name, e.g. "ravireda.rc"
    const char* text;
};

extern const EmbeddedFile kEmbeddedFiles[];
extern const std::size_t kEmbeddedFileCount;

}  // namespace plat::res
