file(REMOVE_RECURSE
  "libstate.a"
)
