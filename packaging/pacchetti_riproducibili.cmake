# SPDX-License-Identifier: MIT
# Run by cpack after each package, so that the packages do not depend on the
# builder's umask, owner or file system.
#
# The .deb: CPack gives each member of its ar archive (debian-binary,
# control.tar.gz, data.tar.gz) the mode of the file it wrote, which follows
# the umask. Each member header's mode field (8 bytes at offset 40 of the
# 60-byte header) is written again as 100644.
#
# The .tar.gz: CPack lists its files in the order the file system gives them,
# with the builder's owner. Made again with GNU tar: names sorted, owner and
# group 0, the time stamp of SOURCE_DATE_EPOCH, directories and programs 0755,
# other files 0644, and gzip -n.
foreach(pacchetto IN LISTS CPACK_PACKAGE_FILES)
  if(pacchetto MATCHES "\\.deb$")
    file(SIZE ${pacchetto} lunghezza)
    set(intestazione 8)  # after "!<arch>\n"
    while(intestazione LESS lunghezza)
      file(READ ${pacchetto} campi OFFSET ${intestazione} LIMIT 60)
      string(SUBSTRING "${campi}" 48 10 dimensione)
      string(STRIP "${dimensione}" dimensione)
      math(EXPR modo "${intestazione} + 40")
      execute_process(
        COMMAND printf "100644  "
        COMMAND dd of=${pacchetto} bs=1 seek=${modo} conv=notrunc status=none
        COMMAND_ERROR_IS_FATAL ANY)
      # Members start at even offsets.
      math(EXPR intestazione "${intestazione} + 60 + ${dimensione} + ${dimensione} % 2")
    endwhile()
  elseif(pacchetto MATCHES "\\.tar\\.gz$")
    execute_process(COMMAND tar --version OUTPUT_VARIABLE versione_tar ERROR_QUIET)
    if(NOT versione_tar MATCHES "GNU tar" OR NOT DEFINED ENV{SOURCE_DATE_EPOCH})
      message(WARNING "${pacchetto}: left as CPack made it (needs GNU tar and SOURCE_DATE_EPOCH)")
      continue()
    endif()
    get_filename_component(cartella ${pacchetto} DIRECTORY)
    set(lavoro ${cartella}/_CPack_Packages/archivio_ordinato)
    file(REMOVE_RECURSE ${lavoro})
    file(MAKE_DIRECTORY ${lavoro})
    execute_process(COMMAND tar -xpzf ${pacchetto} -C ${lavoro} COMMAND_ERROR_IS_FATAL ANY)
    file(GLOB cima RELATIVE ${lavoro} ${lavoro}/*)
    execute_process(
      COMMAND tar --sort=name --owner=0 --group=0 --numeric-owner
              --mtime=@$ENV{SOURCE_DATE_EPOCH} --mode=u+rwX,go+rX,go-w --format=gnu
              -cf - -C ${lavoro} ${cima}
      COMMAND gzip -9 -n
      OUTPUT_FILE ${pacchetto}
      COMMAND_ERROR_IS_FATAL ANY)
    file(REMOVE_RECURSE ${lavoro})
  endif()
endforeach()
