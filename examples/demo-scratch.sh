# Sourced first by each program's demo.sh, with the build directory as $1
# (build-make when none is given): sets build (its absolute path), here (the
# demo's own folder) and scratch (an empty directory, removed when the demo
# ends).
build=$(cd "${1:-build-make}" && pwd)
here=$(cd "$(dirname "${BASH_SOURCE[1]}")" && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# The DESCFIND example of the demo's folder in the scratch directory, which
# becomes the working one: its download directory, its lists and its
# descfind.cfg, with the program beside the configuration file as a link
# named descfind (the configuration file is found beside the program under
# its own name; links are not followed, so the link's directory counts).
descfind_example() {
  cp -r "$here/download" "$here/lists" "$here/descfind.cfg" "$scratch/"
  ln -s "$build/descfind/descfind" "$scratch/descfind"
  cd "$scratch"
}
