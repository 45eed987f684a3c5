file(REMOVE_RECURSE
  "libnode_array.a"
)
