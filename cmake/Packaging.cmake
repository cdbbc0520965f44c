# A Debian package made from the build tree: cpack -G DEB gives
# cryptolab_VERSION_ARCH.deb with everything the install rules install.
set(CRYPTOLAB_MAINTAINER "cryptolab maintainers <maintainers@cryptolab.invalid>"
    CACHE STRING "The package's maintainer, as Debian's control file names one: NAME <EMAIL>")

# Debian's policy asks every package for its copyright file and, for a
# package of its own making such as this one (a "native" package: its
# version has no Debian revision), a changelog.gz in the documentation
# folder. The changelog's newest entry must name this version.
file(STRINGS ${PROJECT_SOURCE_DIR}/doc/changelog.in changelog_head LIMIT_COUNT 1)
if(NOT changelog_head MATCHES "^cryptolab \\(${PROJECT_VERSION}\\) ")
    message(FATAL_ERROR "doc/changelog.in begins with '${changelog_head}', not with version ${PROJECT_VERSION}")
endif()
configure_file(${PROJECT_SOURCE_DIR}/doc/changelog.in ${PROJECT_BINARY_DIR}/doc/changelog @ONLY)
install(FILES ${PROJECT_SOURCE_DIR}/doc/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
if(CRYPTOLAB_GZIP)
    add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/doc/changelog.gz
        COMMAND ${CRYPTOLAB_GZIP} -9 -n -c ${PROJECT_BINARY_DIR}/doc/changelog > ${PROJECT_BINARY_DIR}/doc/changelog.gz
        DEPENDS ${PROJECT_BINARY_DIR}/doc/changelog VERBATIM)
    add_custom_target(changelog ALL DEPENDS ${PROJECT_BINARY_DIR}/doc/changelog.gz)
    install(FILES ${PROJECT_BINARY_DIR}/doc/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME cryptolab)
set(CPACK_PACKAGE_VENDOR cryptolab)
set(CPACK_PACKAGE_CONTACT "${CRYPTOLAB_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "step-by-step DES, RSA and ElGamal examples for a cryptography lab")
set(CPACK_PACKAGE_DESCRIPTION [=[
A teaching tool for a cryptography course. A window, Project1, and a
console program, cryptolab, write in Russian the step-by-step protocol of
three worked examples for a student's variant: a toy DES (a four-round
Feistel cipher on a 32-bit block), the set-up of an RSA key pair and the
choice of ElGamal numbers, for the student to copy into a lab report. For
the teacher, the console prints answer keys for a group's variants and
checks students' reports line by line.

Учебная программа для курса криптографии. Окно Project1 и консольная
программа cryptolab пошагово показывают по-русски три примера для варианта
студента: упрощённый шифр по схеме DES (сеть Фейстеля из четырёх раундов
с 32-битным блоком), создание пары ключей RSA и выбор чисел схемы
Эль-Гамаля, чтобы перенести протокол в отчёт по лабораторной работе.
Преподавателю консольная программа даёт эталонные ответы для всей группы
и построчно проверяет отчёты студентов.]=])
if(CRYPTOLAB_PAGE)
    string(APPEND CPACK_PACKAGE_DESCRIPTION [=[


The package also carries the whole program as one web page,
/usr/share/cryptolab/cryptolab.html, which works offline in any browser
and can be handed to students on other systems.

Пакет содержит и всю программу в виде одной веб-страницы,
/usr/share/cryptolab/cryptolab.html: она работает без сети в любом
браузере, её можно раздать студентам с другими системами.]=])
endif()
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# lintian finds no error or warning in the package (tests/package.sh runs it).
# Of its informational tags, two remain: binary-has-unneeded-section, since
# stripping keeps the compiler's .comment note, and hardening-no-bindnow, since
# binding every symbol of Qt at load would make the window slower to start.
set(CPACK_STRIP_FILES ON)
# Qt's own texts in Russian, and the fixed-pitch face the log asks for.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n, fonts-liberation")
include(CPack)
