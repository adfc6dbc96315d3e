# LV2 bundles. An LV2 plug-in's ports are fixed when its bundle is made (JUCE 7 writes them from
# the instance's declared layout), so the LV2 ships once per channel count: "Valdris Delay"
# (stereo, the format target that juce_add_plugin makes) and "Valdris Delay 16ch" (16 channels),
# both from the same shared code. The second one compiles only JUCE's LV2 client and one small
# file of its own; it links the shared-code library the other formats link.

find_program(VALDRIS_PYTHON3 python3 REQUIRED)

# After JUCE's helper has written the bundle's files: sidechain ports marked, scale points in
# plain values (see cmake/lv2_ttl_post.py).
function(valdris_lv2_post_step target bundle_dir)
    add_custom_command(TARGET ${target} POST_BUILD
        COMMAND ${VALDRIS_PYTHON3} ${CMAKE_CURRENT_SOURCE_DIR}/cmake/lv2_ttl_post.py "${bundle_dir}"
        VERBATIM)
endfunction()

valdris_lv2_post_step(ValdrisDelay_LV2 "$<TARGET_FILE_DIR:ValdrisDelay_LV2>")

set(VALDRIS_LV2_16_URI "${VALDRIS_LV2_URI}-16ch")
set(VALDRIS_LV2_16_NAME "Valdris Delay 16ch")
get_target_property(valdris_artefacts ValdrisDelay LIBRARY_OUTPUT_DIRECTORY)
set(VALDRIS_LV2_16_DIR "${valdris_artefacts}/LV2/${VALDRIS_LV2_16_NAME}.lv2")

add_library(ValdrisDelay16_LV2 MODULE ${CMAKE_CURRENT_SOURCE_DIR}/formats/SixteenChannelBuild.cpp)

# The shared code is linked without its usage requirements, which would bring the stereo
# build's name and URI along; its definitions are taken over without those two.
target_link_libraries(ValdrisDelay16_LV2 PRIVATE
    $<LINK_ONLY:ValdrisDelay>
    juce::juce_audio_plugin_client_LV2
    juce::juce_recommended_config_flags
    juce::juce_recommended_warning_flags)
target_include_directories(ValdrisDelay16_LV2 PRIVATE $<TARGET_PROPERTY:ValdrisDelay,INCLUDE_DIRECTORIES>)
target_compile_definitions(ValdrisDelay16_LV2 PRIVATE
    "$<FILTER:$<TARGET_GENEX_EVAL:ValdrisDelay,$<TARGET_PROPERTY:ValdrisDelay,INTERFACE_COMPILE_DEFINITIONS>>,EXCLUDE,^JucePlugin_(Name|Desc|LV2URI)=>"
    JucePlugin_Name="${VALDRIS_LV2_16_NAME}"
    JucePlugin_Desc="${VALDRIS_LV2_16_NAME}"
    JucePlugin_LV2URI="${VALDRIS_LV2_16_URI}")
target_link_options(ValdrisDelay16_LV2 PRIVATE "-Wl,--no-undefined")
set_target_properties(ValdrisDelay16_LV2 PROPERTIES
    OUTPUT_NAME "${VALDRIS_LV2_16_NAME}"
    PREFIX ""
    LIBRARY_OUTPUT_DIRECTORY "${VALDRIS_LV2_16_DIR}"
    POSITION_INDEPENDENT_CODE TRUE
    VISIBILITY_INLINES_HIDDEN TRUE
    C_VISIBILITY_PRESET hidden
    CXX_VISIBILITY_PRESET hidden)
add_custom_command(TARGET ValdrisDelay16_LV2 POST_BUILD
    COMMAND juce_lv2_helper "$<TARGET_FILE:ValdrisDelay16_LV2>"
    VERBATIM)
valdris_lv2_post_step(ValdrisDelay16_LV2 "${VALDRIS_LV2_16_DIR}")
add_dependencies(ValdrisDelay_All ValdrisDelay16_LV2)
