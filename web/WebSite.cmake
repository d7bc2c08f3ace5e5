# The page: build-web/site/ holds index.html, the game's .js and .wasm and its data package, a folder
# any static web server can serve.
set(site ${CMAKE_BINARY_DIR}/site)
target_sources(aislemob PRIVATE ${CMAKE_CURRENT_LIST_DIR}/WebPage.cpp)
set_target_properties(aislemob PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${site} SUFFIX ".js")

file(GLOB_RECURSE web_data CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/*)
set(fonts /usr/share/fonts/truetype/dejavu)
set(web_page ${CMAKE_CURRENT_LIST_DIR}/index.html ${CMAKE_CURRENT_LIST_DIR}/page.js)
set(web_library ${CMAKE_CURRENT_LIST_DIR}/library.js)
target_link_options(aislemob PRIVATE
    -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sUSE_SDL=0 -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=134217728
    -sFORCE_FILESYSTEM=1 -lidbfs.js -sEXIT_RUNTIME=0 -sINVOKE_RUN=0
    "-sEXPORTED_RUNTIME_METHODS=['FS','IDBFS','callMain','ccall']"
    "-sEXPORTED_FUNCTIONS=['_main','_malloc','_free']"
    "SHELL:--js-library ${CMAKE_CURRENT_LIST_DIR}/library.js" -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=aislemob_sdl2_runtime
    "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/data@/data"
    "SHELL:--preload-file ${fonts}/DejaVuSans.ttf@${fonts}/DejaVuSans.ttf"
    "SHELL:--preload-file ${fonts}/DejaVuSans-Bold.ttf@${fonts}/DejaVuSans-Bold.ttf")
set_property(TARGET aislemob APPEND PROPERTY LINK_DEPENDS ${web_data} ${web_page} ${web_library})
foreach(file ${web_page})
    get_filename_component(name ${file} NAME)
    add_custom_command(TARGET aislemob POST_BUILD COMMAND ${CMAKE_COMMAND} -E copy ${file} ${site}/${name})
endforeach()
