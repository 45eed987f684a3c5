file(REMOVE_RECURSE
  "libinput.a"
)
