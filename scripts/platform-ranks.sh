# The platform files' one-way order (notice low, act high), sourced by
# check-layers.sh (their includes) and check-platform-calls.sh (their calls).
# A file may use only files of a lower rank, and its own header. Lowest first:
#   0 host_path (the longest host path), cpu (the vector units)
#   1 errors (DosError too), handles, path_search, directory, setup_places
#   2 glyphs, invocation, shown_names
#   3 diagnostics
#   4 names, code_page (DOSCODEPAGE); console: the leaf that every way out
#     restores or writes out (terminal modes, the swap, colours, held screen
#     text, keys read ahead, RestorePlatform, HostExit)
#   5 signals (over the console); search
#   6 screen, keyboard, time, files, child, help, start (over the signals)
platform_rank() {  # platform_<part> without its extension
  case $1 in
    platform_host_path | platform_cpu) echo 0 ;;
    platform_errors | platform_handles | platform_path_search | platform_directory | platform_setup_places) echo 1 ;;
    platform_glyphs | platform_invocation | platform_shown_names) echo 2 ;;
    platform_diagnostics) echo 3 ;;
    platform_names | platform_code_page | platform_console) echo 4 ;;
    platform_signals | platform_search) echo 5 ;;
    platform_screen | platform_keyboard | platform_time | platform_files | platform_child | platform_help | platform_start) echo 6 ;;
    *) echo "" ;;
  esac
}
