file(REMOVE_RECURSE
  "libhydro.a"
)
