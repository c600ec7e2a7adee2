#!/usr/bin/env bash
# Fails when the project's ARM objects hold an instruction that the console's processor, an ARM920T (ARMv4T), lacks.
#   scripts/check-arm-code.sh [BUILD...]    the objects under build/arm, or under the build folders named
# Debian's own libraries are not looked at: they are not ours to build.
source "$(dirname "$0")/common.sh"

# The mnemonics of ARMv5 and later that a compiler or an assembler could leave in ARM code.
later='clz|blx|bkpt|ldrd|strd|pld|pldw|pli|(ldc|stc|cdp|mcr|mrc)2l?|mcrr2?|mrrc2?|q(d?add|d?sub)'
later+='|smul[bt][bt]|smulw[bt]|smla[bt][bt]|smlaw[bt]|smlal[bt][bt]'
later+='|rev|rev16|revsh|rbit|[su]xt[ab]?(b|h|b16)|ldrexd?|strexd?|ldrex[bh]|strex[bh]|clrex|movw|movt|[su]bfx|bfc|bfi'
later+='|mls|umaal|[su]div|dmb|dsb|isb|wfe|wfi|sev|yield|cps[ie]?[de]?|setend|srs[a-z]*|rfe[a-z]*|pkh(bt|tb)|sel'
later+='|[su]sat(16)?|smmul|smmla|smmls|smuad|smusd|smlad|smlsd|smlald|smlsld|usada?8|[su]h?(add|sub)(8|16)|[su]q(add|sub)(8|16)'
later+='|[su]h?(asx|sax)|[su]q(asx|sax)'
# The console has no floating-point unit: every VFP and NEON mnemonic begins with a v.
later+='|v[a-z0-9]+(\.[a-z0-9.]+)?'

# offending OBJECT...: prints each instruction of the objects' code that the console lacks, with its object.
offending() {
    # Decoded as for a later processor, so that every instruction shows by its name. LLVM's disassembler is used as
    # it takes seconds where binutils' takes minutes over the tests' objects, with their thousands of sections.
    llvm-objdump-14 -d --no-show-raw-insn --triple=armv7a "$@" |
        awk '/:[ \t]+file format / { object = $1 } /^[ \t]+[0-9a-f]+:[ \t]/ { print $2 "\t" object " " $0 }' |
        { grep -E "^(${later})(eq|ne|cs|hs|cc|lo|mi|pl|vs|vc|hi|ls|ge|lt|gt|le|al)?(\.[nw])?"$'\t' || [ $? = 1 ]; } |
        cut -f 2- || return # a failing disassembler, unlike grep finding nothing, fails the check
    # The compiler marks what it targeted; an object built for a later processor shows even where its code is plain.
    arm-linux-gnueabi-readelf -A "$@" |
        awk -v object="$1" '/^File: / { object = $2 } /Tag_CPU_arch:/ && $2 !~ /^v4T?$/ { print object ": built for " $2 }
            /Tag_(FP|Advanced_SIMD)_arch:/ { print object ": built for a floating-point unit, " $2 }'
}

# The check must see a later processor's instructions before its silence means anything.
check_the_check() {
    local probe
    probe=$(mktemp -d)
    trap 'rm -rf "$probe"' RETURN
    printf '.arch armv5te\n.fpu vfp\n.arm\nclz r0, r1\nblx r2\nldrd r0, [r1]\nsmulbb r0, r1, r2\nvmul.f64 d0, d1, d2\nbx lr\n' >"$probe/later.s"
    printf '.arch armv4t\n.arm\nsmull r0, r1, r2, r3\nldrsh r0, [r1]\nstmfd sp!, {r4, lr}\nbx lr\n' >"$probe/console.s"
    arm-linux-gnueabi-as "$probe/later.s" -o "$probe/later.o"
    arm-linux-gnueabi-as "$probe/console.s" -o "$probe/console.o"
    echo "not an object" >"$probe/damaged.o"
    [ "$(offending "$probe/later.o" | grep -vc "built for")" = 5 ] && [ -z "$(offending "$probe/console.o")" ] &&
        ! offending "$probe/damaged.o" >/dev/null 2>&1 || {
        echo "The instruction check no longer tells ARMv5TE code from the console's" >&2
        exit 1
    }
}

need_packages binutils-arm-linux-gnueabi llvm-14
check_the_check
[ $# -gt 0 ] || set -- "$root/build/arm"
mapfile -t objects < <(find "$@" -name sysroot -prune -o -path '*/CMakeFiles/[0-9]*' -prune -o -name '*.o' -print)
[ ${#objects[@]} -gt 0 ] || { echo "No objects in $*: build them first" >&2; exit 1; }
found=$(offending "${objects[@]}")
if [ -n "$found" ]; then
    echo "$found" | sed -n 1,40p
    echo "$(echo "$found" | wc -l) instructions or objects that the console's processor cannot run" >&2
    exit 1
fi
echo "${#objects[@]} ARM objects hold only the console's instructions"
