# The browser build's libraries under the names the desktop build finds them by. SDL2, SDL2_mixer,
# Bullet and SQLite come from AISLEMOB_WEB_PREFIX, where scripts/web-deps installs them; nlohmann-json,
# GLM and stb are Debian's own headers.
set(AISLEMOB_WEB_PREFIX "" CACHE PATH "Where scripts/web-deps installed the browser build's libraries")
if(NOT EXISTS "${AISLEMOB_WEB_PREFIX}/lib/libSDL2.a")
    message(FATAL_ERROR "No browser libraries in '${AISLEMOB_WEB_PREFIX}': run scripts/web-deps and pass the "
                        "folder it prints as -DAISLEMOB_WEB_PREFIX.")
endif()
set(web_prefix ${AISLEMOB_WEB_PREFIX})

# The header-only libraries through a folder of their own: all of /usr/include would bring the
# system's C library into the browser build.
set(web_headers ${CMAKE_BINARY_DIR}/web-headers)
file(MAKE_DIRECTORY ${web_headers})
foreach(dir nlohmann glm stb)
    if(NOT EXISTS /usr/include/${dir})
        message(FATAL_ERROR "/usr/include/${dir} is missing: run scripts/install-deps")
    endif()
    file(CREATE_LINK /usr/include/${dir} ${web_headers}/${dir} SYMBOLIC)
endforeach()

function(web_library name)
    cmake_parse_arguments(arg "" "" "INCLUDES;LIBRARIES" ${ARGN})
    add_library(${name} INTERFACE IMPORTED)
    # Searched before the compiler's own folders, whose SDL 1 headers would otherwise stand in for
    # SDL2's (SDL_stdinc.h among them).
    set_target_properties(${name} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${arg_INCLUDES}"
                                             INTERFACE_LINK_LIBRARIES "${arg_LIBRARIES}" IMPORTED_NO_SYSTEM TRUE)
endfunction()

# SDL2's headers answer to both <SDL2/SDL.h> and <SDL.h>.
web_library(SDL2::SDL2 INCLUDES ${web_prefix}/include ${web_prefix}/include/SDL2
            LIBRARIES ${web_prefix}/lib/libSDL2.a)
web_library(SDL2_mixer::SDL2_mixer INCLUDES ${web_prefix}/include/SDL2
            LIBRARIES ${web_prefix}/lib/libSDL2_mixer.a SDL2::SDL2)
web_library(PkgConfig::BULLET INCLUDES ${web_prefix}/include/bullet
            LIBRARIES ${web_prefix}/lib/libBulletDynamics.a ${web_prefix}/lib/libBulletCollision.a
                      ${web_prefix}/lib/libLinearMath.a)
web_library(SQLite::SQLite3 INCLUDES ${web_prefix}/include LIBRARIES ${web_prefix}/lib/libsqlite3.a)
web_library(nlohmann_json::nlohmann_json INCLUDES ${web_headers})
web_library(glm::glm INCLUDES ${web_headers})
web_library(Threads::Threads)
# Debian's stb is a shared library of the desktop; here its two parts we use are compiled in.
add_library(stb STATIC ${CMAKE_CURRENT_LIST_DIR}/stb.c)
target_include_directories(stb PUBLIC ${web_headers})

# Exceptions carry load errors; the solver's SSE2 lanes map onto WebAssembly's SIMD.
add_compile_options(-fexceptions -msimd128 -msse2)
# Three of clang's warnings the desktop compiler does not give: forward declarations that say
# class where the library says struct, typeid of a dereferenced pointer, and GLM's volatile arithmetic.
add_compile_options(-Wno-mismatched-tags -Wno-potentially-evaluated-expression -Wno-deprecated-volatile)
add_link_options(-fexceptions)
