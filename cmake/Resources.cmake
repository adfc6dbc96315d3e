# Embedded artwork and display faces.
#
# resources/catalogue.txt lists the 166 embedded files in table order. The artwork generator
# (tools/artgen, JUCE graphics without a display) draws the PNGs into the build tree; the two faces
# come from Debian's font packages (SIL Open Font License). juce_add_binary_data then embeds all of
# them in catalogue order as namespace BinaryData, linked into the shared code.

set(VALDRIS_CATALOGUE ${CMAKE_CURRENT_SOURCE_DIR}/resources/catalogue.txt)
set(VALDRIS_ART_DIR ${CMAKE_CURRENT_BINARY_DIR}/artwork)
file(MAKE_DIRECTORY ${VALDRIS_ART_DIR})
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${VALDRIS_CATALOGUE})

file(STRINGS ${VALDRIS_CATALOGUE} valdris_catalogue_lines REGEX "^[^#]")
set(VALDRIS_ART_PNGS)
set(VALDRIS_EMBEDDED_FILES)
foreach(line IN LISTS valdris_catalogue_lines)
    string(REGEX MATCH "^[^ \t]+" name "${line}")
    list(APPEND VALDRIS_EMBEDDED_FILES ${VALDRIS_ART_DIR}/${name})
    if(name MATCHES "\\.png$")
        list(APPEND VALDRIS_ART_PNGS ${VALDRIS_ART_DIR}/${name})
    endif()
endforeach()

# ---- display faces (made at configure time; they only change with the system packages) ----
find_file(VALDRIS_TIMER_FONT_SOURCE DSEG14Classic-Regular.ttf PATHS /usr/share/fonts/truetype/dseg NO_DEFAULT_PATH)
find_file(VALDRIS_ARCADE_FONT_SOURCE DotGothic16-Regular.ttf PATHS /usr/share/fonts/truetype/dotgothic16 NO_DEFAULT_PATH)
find_file(VALDRIS_CAPTION_FONT DejaVuSansCondensed-Bold.ttf PATHS /usr/share/fonts/truetype/dejavu NO_DEFAULT_PATH)
if(NOT VALDRIS_TIMER_FONT_SOURCE OR NOT VALDRIS_ARCADE_FONT_SOURCE)
    message(FATAL_ERROR "Display fonts missing: install fonts-dseg and fonts-dotgothic16 (scripts/install-deps.sh)")
endif()
if(NOT VALDRIS_CAPTION_FONT)
    message(WARNING "DejaVu Sans Condensed Bold not found (fonts-dejavu-extra): artwork captions use JUCE's default font")
    set(VALDRIS_CAPTION_FONT "")
endif()

# The 14-segment face shows digits, '.', '-' and the letters the read-outs need ("-inf", "LR", "FB").
configure_file(${VALDRIS_TIMER_FONT_SOURCE} ${VALDRIS_ART_DIR}/Timer_Font.ttf COPYONLY)

# The pixel face is cut to its Latin glyphs (the full face carries Japanese and weighs 4 MB).
set(valdris_arcade ${VALDRIS_ART_DIR}/Arcade_Font.ttf)
if(NOT EXISTS ${valdris_arcade} OR ${VALDRIS_ARCADE_FONT_SOURCE} IS_NEWER_THAN ${valdris_arcade})
    find_program(VALDRIS_SYSTEM_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH)
    set(valdris_subset_ok FALSE)
    if(VALDRIS_SYSTEM_PYTHON)
        execute_process(COMMAND ${VALDRIS_SYSTEM_PYTHON} -m fontTools.subset ${VALDRIS_ARCADE_FONT_SOURCE}
                                "--unicodes=U+0020-007E,U+00A0-00FF" --layout-features= --no-hinting
                                --output-file=${valdris_arcade}
                        RESULT_VARIABLE valdris_subset_result OUTPUT_QUIET ERROR_QUIET)
        if(valdris_subset_result EQUAL 0)
            set(valdris_subset_ok TRUE)
        endif()
    endif()
    if(NOT valdris_subset_ok)
        message(WARNING "python3-fonttools not available: embedding the whole DotGothic16 face (slower build)")
        configure_file(${VALDRIS_ARCADE_FONT_SOURCE} ${valdris_arcade} COPYONLY)
    endif()
endif()

# ---- artwork ----
# VALDRIS_ARTWORK_FROM names the artwork folder of another build of this tree (the sanitizer
# build in CI takes the plain build's pictures instead of compiling JUCE's graphics a second time
# to draw the same files).
set(VALDRIS_ARTWORK_FROM "" CACHE PATH "Take the artwork from this folder of another build instead of drawing it")

if(VALDRIS_ARTWORK_FROM)
    set(valdris_prebuilt_pngs)
    foreach(png IN LISTS VALDRIS_ART_PNGS)
        get_filename_component(name ${png} NAME)
        if(NOT EXISTS ${VALDRIS_ARTWORK_FROM}/${name})
            message(FATAL_ERROR "VALDRIS_ARTWORK_FROM: ${VALDRIS_ARTWORK_FROM}/${name} is missing (build that tree first)")
        endif()
        list(APPEND valdris_prebuilt_pngs ${VALDRIS_ARTWORK_FROM}/${name})
    endforeach()
    file(COPY ${valdris_prebuilt_pngs} DESTINATION ${VALDRIS_ART_DIR})
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${valdris_prebuilt_pngs})
    add_custom_target(ValdrisArtwork)
else()
    juce_add_console_app(ValdrisArtGen PRODUCT_NAME "ValdrisArtGen")
    target_sources(ValdrisArtGen PRIVATE
        ${CMAKE_CURRENT_SOURCE_DIR}/tools/artgen/ArtGen.cpp
        ${CMAKE_CURRENT_SOURCE_DIR}/tools/artgen/ArtKit.cpp
        ${CMAKE_CURRENT_SOURCE_DIR}/tools/artgen/ArtMockup.cpp
        ${CMAKE_CURRENT_SOURCE_DIR}/tools/artgen/ArtPanels.cpp
        ${CMAKE_CURRENT_SOURCE_DIR}/tools/artgen/ArtParts.cpp)
    target_include_directories(ValdrisArtGen PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
    target_compile_definitions(ValdrisArtGen PRIVATE JUCE_USE_CURL=0 JUCE_WEB_BROWSER=0 JUCE_DISPLAY_SPLASH_SCREEN=0)
    target_link_libraries(ValdrisArtGen PRIVATE juce::juce_graphics juce::juce_recommended_config_flags)

    # juce_add_binary_data checks at configure time that its inputs exist: stand-ins until the
    # generator has run (they are older than the generator, so the first build replaces them).
    foreach(png IN LISTS VALDRIS_ART_PNGS)
        if(NOT EXISTS ${png})
            file(TOUCH ${png})
        endif()
    endforeach()

    add_custom_command(OUTPUT ${VALDRIS_ART_PNGS}
        COMMAND ValdrisArtGen --catalogue ${VALDRIS_CATALOGUE} --out ${VALDRIS_ART_DIR} --caption-font "${VALDRIS_CAPTION_FONT}"
        DEPENDS ValdrisArtGen ${VALDRIS_CATALOGUE}
        COMMENT "Drawing the artwork"
        VERBATIM)
    add_custom_target(ValdrisArtwork DEPENDS ${VALDRIS_ART_PNGS})

    # Contact sheets (and mock-ups of the panels) on request:
    #   cmake --build build --target valdris_contact_sheets
    add_custom_target(valdris_contact_sheets
        COMMAND ValdrisArtGen --catalogue ${VALDRIS_CATALOGUE} --out ${VALDRIS_ART_DIR} --caption-font "${VALDRIS_CAPTION_FONT}"
                --contact-sheets ${CMAKE_CURRENT_BINARY_DIR}/contact-sheets --mockups ${CMAKE_CURRENT_BINARY_DIR}/contact-sheets
        DEPENDS ValdrisArtGen
        COMMENT "Writing contact sheets to ${CMAKE_CURRENT_BINARY_DIR}/contact-sheets"
        VERBATIM)
endif()

juce_add_binary_data(ValdrisBinaryData SOURCES ${VALDRIS_EMBEDDED_FILES})
set_target_properties(ValdrisBinaryData PROPERTIES POSITION_INDEPENDENT_CODE ON)
add_dependencies(ValdrisBinaryData ValdrisArtwork)
# juceaide's command only depends on its file list: make it follow the pictures and faces too.
add_custom_command(OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/juce_binarydata_ValdrisBinaryData/JuceLibraryCode/BinaryData1.cpp
    APPEND DEPENDS ${VALDRIS_EMBEDDED_FILES})

target_link_libraries(ValdrisDelay PUBLIC ValdrisBinaryData)
