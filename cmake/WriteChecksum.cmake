# cmake -DFILE=<path> -P WriteChecksum.cmake: writes the file's SHA-1 to <path>.sum.
file(SHA1 "${FILE}" checksum)
file(WRITE "${FILE}.sum.tmp" "${checksum}\n")
file(RENAME "${FILE}.sum.tmp" "${FILE}.sum")
