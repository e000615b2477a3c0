# The built P26 run under qemu-user as the processors that people still
# have, each one of qemu's CPU models. On each, P26 must refuse every path
# that the processor lacks (status 2, one line on standard error, nothing
# written or read), count exactly on every path that it has, and count as
# exactly by default, by the fastest of them, as --help says.
#
# What each processor can run is written out in the table below, from what
# the processor has as qemu emulates it, never from what P26 finds: P26's
# own questions to the processor are what this checks.
#
# Usage: bash processors_test.sh CONSOLE_CASES QEMU PROGRAM
#   QEMU is qemu-x86_64 for the 64-bit build, qemu-i386 for the 32-bit one.
qemu=$2 p26=$3
if ! command -v "$qemu" >/dev/null; then
  echo "skipped: $qemu is not installed (Debian's qemu-user has it)"
  exit 77
fi
source "$1" lf "$qemu" "$p26"
unset P26_SIMD
# A path that dies would leave qemu's core file behind.
ulimit -c 0

# What the paths need of the processor and its system:
#   sse2:     SSE2
#   ssse3:    SSSE3 and POPCNT
#   avx2:     AVX2, POPCNT, BMI1 and LZCNT, and the system's YMM state
#             (OSXSAVE, and bits 1 and 2 of XCR0)
#   avx512:   AVX512F, AVX512BW and VBMI2, POPCNT, BMI1 and LZCNT, and
#             the system's opmask and ZMM state (bits 5 to 7 of XCR0)
# qemu 7.2 emulates no AVX-512 at all (its TCG leaves it out even of
# Skylake-Server and max, whose XCR0 has no ZMM state), so avx512 is refused
# on every model here.
#
# One row a processor: the qemu model, then for each path in the order of
# the columns (slowest first) whether it runs there. A model followed by
# /xcr0=N runs a copy of P26 that finds N in XCR0 (see xcr0_patched below),
# as on a system that has set XCR0 so.
columns=(portable sse2 ssse3 avx2 avx512)
table=(
  # model          portable sse2 ssse3 avx2 avx512
  # AVX2, BMI1 and LZCNT; XCR0 = 7
  "Haswell         yes      yes  yes   yes  no"
  # without XSAVE: AVX2 in CPUID, and no YMM state saved
  "Haswell,-xsave  yes      yes  yes   no   no"
  # AVX hidden, as some virtual machines do: AVX2 in CPUID, XCR0 = 3
  "Haswell,-avx    yes      yes  yes   no   no"
  # AVX and OSXSAVE, on a system that saves no YMM state
  "Haswell/xcr0=3  yes      yes  yes   no   no"
  # SSSE3 without POPCNT
  "core2duo        yes      yes  no    no   no"
  # POPCNT and LZCNT, no SSSE3
  "phenom          yes      yes  no    no   no"
  # SSSE3 and POPCNT, no AVX
  "Nehalem         yes      yes  yes   no   no"
  # AVX-512 on the processor itself, none under qemu
  "Skylake-Server  yes      yes  yes   yes  no"
  # all that qemu emulates
  "max             yes      yes  yes   yes  no"
)

hint='\xCF\xF3\xF1\xF2\xF3\xFE \xF1\xF2\xF0\xEE\xEA\xF3 \xE4\xEB\xFF \xE2\xFB\xF5\xEE\xE4\xE0\n'
# Each of the ten signs; a line over more than one block; the signs with
# their top bit set, which are no signs; and what follows the empty line,
# left for the next command.
input='Hello, world!\n. ? ! , ; : - " ( )\nx'$(printf 'a.%.0s' {1..50})'\n'
input+='\xAE\xBF\xA1\xAC\xBB\xBA\xAD\xA2\xA8\xA9 \xAE.\n\nrest\n'
answers="$hint>2\n>10\n>50\n>1\n>0\n"

# xcr0_patched N FILE: writes to FILE a copy of P26 in which every xgetbv,
# the one instruction that reads XCR0, gives N (0 to 127) instead: it
# becomes "push N; pop eax", as long. qemu-user sets in XCR0 the state of
# every feature that the model has, so that no model there has AVX and
# OSXSAVE with an XCR0 that lacks the YMM state; this copy has. Returns
# failure when P26 has no xgetbv of its own to change.
xcr0_patched() {
  local value=$1 file=$2 section address vma offset patched=0
  cp "$p26" "$file"
  while read -r section address; do
    read -r vma offset < <(objdump -h "$p26" | awk -v s="$section" '$2 == s { print $4, $6 }')
    printf "\\x6a\\x$(printf %02x "$value")\\x58" |
      dd of="$file" bs=1 seek=$((0x$address - 0x$vma + 0x$offset)) conv=notrunc status=none
    patched=$((patched + 1))
  done < <(objdump -d "$p26" |
    awk '/^Disassembly of section / { section = substr($4, 1, length($4) - 1) }
         $NF == "xgetbv" { print section, substr($1, 1, length($1) - 1) }')
  [ "$patched" -gt 0 ]
}

# The paths of this build, as P26 names them when P26_SIMD names none.
fresh_run
P26_SIMD=none start </dev/null >"$run/out" 2>"$run/err"
listed=$(sed -n "s/^P26: unknown path 'none' in P26_SIMD; the paths are //p" "$run/err")
if [ -z "$listed" ]; then
  echo "FAILED: P26_SIMD=none did not list the paths: $(shown "$run/err")"
  exit 1
fi
IFS=', ' read -r -a build_paths <<<"$listed"
echo "the paths of this build: ${build_paths[*]}"
for path in "${build_paths[@]}"; do
  case " ${columns[*]} " in
    *" $path "*) ;;
    *) echo "FAILED: the table has no column for the path $path"; exit 1 ;;
  esac
done

in_build() {
  case " ${build_paths[*]} " in *" $1 "*) return 0 ;; *) return 1 ;; esac
}
for path in "${columns[@]}"; do
  in_build "$path" || echo "not checked: $path, which this build does not have (yet)"
done

for row in "${table[@]}"; do
  read -r model runs <<<"$row"
  read -r -a runs <<<"$runs"
  program=("$qemu" -cpu "${model%%/*}" "$p26")
  if [ "${model#*/xcr0=}" != "$model" ]; then
    if ! xcr0_patched "${model#*/xcr0=}" "$work/P26.xcr0"; then
      echo "not checked: $model, since P26 has no xgetbv of its own"
      continue
    fi
    program=("$qemu" -cpu "${model%%/*}" "$work/P26.xcr0")
  fi
  # check=off: qemu is not to warn of the model's features that it lacks.
  program[2]+=,check=off
  fastest=
  for i in "${!columns[@]}"; do
    path=${columns[$i]}
    in_build "$path" || continue
    if [ "${runs[$i]}" = yes ]; then
      fastest=$path
      P26_SIMD=$path check "$model: $path counts" "$input" "$answers" 'rest\n'
    else
      P26_SIMD=$path check_arguments "$model: $path refused" "" 2 \
        "P26: this processor cannot run the path '$path' in P26_SIMD\n"
    fi
  done
  check "$model: counts by default" "$input" "$answers" 'rest\n'
  fresh_run
  start --help </dev/null >"$run/out" 2>"$run/err"
  status=$?
  said="On this processor P26 counts by $fastest unless P26_SIMD names another path."
  [ "$(grep -cxF "$said" "$run/out")" -eq 1 ] || problems+=(
    "--help says $(grep -F 'On this processor' "$run/out" || echo nothing), not '$said'")
  judge "$model: --help names $fastest" "$status" 0 ""
done

finish
