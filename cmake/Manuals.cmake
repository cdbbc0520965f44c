# cryptolab_install_manual(PAGE): installs the manual page doc/PAGE into
# man1, compressed with gzip as Debian's policy asks (and man reads either
# way); uncompressed where there is no gzip.
find_program(CRYPTOLAB_GZIP gzip)
function(cryptolab_install_manual page)
    set(source ${PROJECT_SOURCE_DIR}/doc/${page})
    if(NOT CRYPTOLAB_GZIP)
        install(FILES ${source} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
        return()
    endif()
    # -n leaves the name and time out, so that the same page gives the same bytes.
    set(compressed ${PROJECT_BINARY_DIR}/man/${page}.gz)
    add_custom_command(OUTPUT ${compressed}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/man
        COMMAND ${CRYPTOLAB_GZIP} -9 -n -c ${source} > ${compressed}
        DEPENDS ${source} VERBATIM)
    string(MAKE_C_IDENTIFIER "manual_${page}" target)
    add_custom_target(${target} ALL DEPENDS ${compressed})
    install(FILES ${compressed} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endfunction()
