file(REMOVE_RECURSE
  "libwetdry.a"
)
