# SPDX-License-Identifier: MIT
# Run by cpack once it has installed the files to package in its staging
# folder. Installing makes directories 0755 less what the umask takes away
# (0700 under umask 077), and dpkg would make them so on the user's machine,
# unreadable to users: every directory is set to 0755 here. Files already
# have their modes from the install rules (0644, the program 0755).
file(CHMOD_RECURSE ${CPACK_TEMPORARY_INSTALL_DIRECTORY}
     DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                           WORLD_READ WORLD_EXECUTE)
