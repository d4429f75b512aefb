# Run by CPack once the package's files are staged: strips the programs as Debian's dh_strip does,
# dropping the symbols not needed to run and the .comment and .note sections, which lintian flags.
foreach(name IN LISTS CPACK_KESTORA_PROGRAMS)
  file(GLOB_RECURSE programs ${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/games/${name})
  if(NOT programs)
    message(FATAL_ERROR "strip-package: no staged games/${name}")
  endif()
  foreach(program IN LISTS programs)
    execute_process(
      COMMAND ${CPACK_KESTORA_STRIP} --remove-section=.comment --remove-section=.note
              --strip-unneeded ${program}
      COMMAND_ERROR_IS_FATAL ANY)
  endforeach()
endforeach()
