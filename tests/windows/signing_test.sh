#!/bin/sh
# Signing as the build signs when given a certificate and key (the same
# step, cmake/sign_file.cmake), with a certificate made here: osslsigncode
# verify accepts each signed program and the package against it, and
# refuses each once a byte is changed.
# Usage: signing_test.sh CMAKE SIGN_FILE OPENSSL OSSLSIGNCODE MSI PROGRAM...
set -eu
cmake=$1
sign_file=$2
openssl=$3
osslsigncode=$4
shift 4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "signing test: $*" >&2; exit 1; }

"$openssl" req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=Quorlan signing test" \
    -addext extendedKeyUsage=codeSigning -keyout "$work/key.pem" -out "$work/cert.pem" 2>/dev/null \
    || fail "no test certificate"
verify() { "$osslsigncode" verify -CAfile "$work/cert.pem" -in "$1" >/dev/null 2>&1; }

for file in "$@"; do
    name=$(basename "$file")
    ! verify "$file" || fail "$name is signed by the test's certificate before the test signs it"
    "$cmake" -DIN="$file" -DOUT="$work/$name" -DCERT="$work/cert.pem" -DKEY="$work/key.pem" -P "$sign_file" \
        || fail "$name could not be signed"
    verify "$work/$name" || fail "the signature of $name is not accepted"
    # One byte in the middle of what the signature covers.
    middle=$(( $(stat -c %s "$file") / 2 ))
    byte=$(od -An -tu1 -j "$middle" -N1 "$work/$name" | tr -d ' ')
    printf "$(printf '\\%03o' $(( (byte + 1) % 256 )))" \
        | dd of="$work/$name" bs=1 seek="$middle" conv=notrunc 2>/dev/null
    ! verify "$work/$name" || fail "$name verifies with a byte changed"
done
echo "signing test: $# files signed and verified, and refused once changed"
