# SPDX-License-Identifier: MIT
# Run by cpack after each package: the .tar.gz that CPack writes holds its
# files in the order the file system lists them, with the builder's owner.
# Made again here with GNU tar: names sorted, owner and group 0, the time
# stamp of SOURCE_DATE_EPOCH, directories and programs 0755, other files
# 0644, and gzip -n.
foreach(pacchetto IN LISTS CPACK_PACKAGE_FILES)
  if(NOT pacchetto MATCHES "\\.tar\\.gz$")
    continue()
  endif()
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
endforeach()
