file(REMOVE_RECURSE
  "libformat.a"
)
