file(REMOVE_RECURSE
  "libsediment.a"
)
