# cmake -DPSF_GZ=font.psf.gz -DOUT=font.cpp -P psf_font.cmake
# Turns a gzip-compressed PSF1 console font of 256 glyphs of 8x16 into the font table's source.
find_program(GZIP gzip REQUIRED)
get_filename_component(out_dir "${OUT}" DIRECTORY)
set(psf "${out_dir}/font_8x16.psf")
execute_process(COMMAND "${GZIP}" -dc "${PSF_GZ}" OUTPUT_FILE "${psf}" RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cannot unpack ${PSF_GZ}")
endif()
file(READ "${psf}" header LIMIT 4 HEX)
# PSF1: magic 36 04, a mode byte (bit 0 set would mean 512 glyphs), the glyph height.
string(SUBSTRING "${header}" 0 4 magic)
string(SUBSTRING "${header}" 4 2 mode)
string(SUBSTRING "${header}" 6 2 height)
math(EXPR mode_512 "0x${mode} & 1")
if(NOT magic STREQUAL "3604" OR NOT mode_512 EQUAL 0 OR NOT height STREQUAL "10")
  message(FATAL_ERROR "${PSF_GZ} is not a PSF1 font of 256 glyphs of 8x16")
endif()
file(READ "${psf}" glyphs OFFSET 4 LIMIT 4096 HEX)
string(LENGTH "${glyphs}" length)
if(NOT length EQUAL 8192)
  message(FATAL_ERROR "${PSF_GZ} is cut short")
endif()
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${glyphs}")
string(REGEX REPLACE "((0x..,){16})" "\\1\n" bytes "${bytes}")
file(WRITE "${OUT}.tmp"
  "// Generated from ${PSF_GZ} at build time.\n"
  "#include \"common/backends/font.hpp\"\n\n"
  "namespace common {\n\n"
  "const std::array<std::uint8_t, 256 * kGlyphHeight> kFont8x16 = {\n${bytes}};\n\n"
  "}  // namespace common\n")
file(RENAME "${OUT}.tmp" "${OUT}")
file(REMOVE "${psf}")
