# The zip for Windows users (make windows): ondalix.exe without its debug
# information, the logo in resources/ beside it where the program looks,
# LICENSE and README.txt with Windows line ends.
set(ONDALIX_ZIP_NAME ondalix-${PROJECT_VERSION}-windows-x86_64)
set(zip_dir ${CMAKE_CURRENT_BINARY_DIR}/zip)
configure_file(cmake/windows-README.txt.in ${zip_dir}/README.txt @ONLY NEWLINE_STYLE CRLF)
configure_file(LICENSE ${zip_dir}/LICENSE @ONLY NEWLINE_STYLE CRLF)
add_custom_command(OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/${ONDALIX_ZIP_NAME}.zip
    COMMAND ${CMAKE_STRIP} -o ${zip_dir}/ondalix.exe $<TARGET_FILE:ondalix>
    COMMAND ${CMAKE_COMMAND} -E copy_directory ${CMAKE_CURRENT_SOURCE_DIR}/resources ${zip_dir}/resources
    COMMAND ${CMAKE_COMMAND} -E tar cf ${CMAKE_CURRENT_BINARY_DIR}/${ONDALIX_ZIP_NAME}.zip --format=zip
        --mtime=${ONDALIX_RELEASE_DATE} ondalix.exe resources LICENSE README.txt
    WORKING_DIRECTORY ${zip_dir}
    DEPENDS ondalix ${zip_dir}/README.txt ${zip_dir}/LICENSE ${CMAKE_CURRENT_SOURCE_DIR}/resources/logo.png
    COMMENT "Packing ${ONDALIX_ZIP_NAME}.zip")
add_custom_target(ondalix_zip ALL DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/${ONDALIX_ZIP_NAME}.zip)
