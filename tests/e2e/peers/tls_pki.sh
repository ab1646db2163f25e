# shellcheck shell=bash
# A small certificate authority of the test's own, made afresh by the openssl
# command. Source this file, then:
#
#   make_test_pki DIR   writes into DIR (EC P-256 keys, PEM):
#     ca.pem                 the authority (CN=Kestrel Test CA)
#     server.pem/.key        CN=localhost, names localhost and 127.0.0.1, valid now
#     expired.pem/.key       the same names, valid only during 2020
#     notyet.pem/.key        the same names, valid from 2090
#     wrongname.pem/.key     CN=other.example, names only other.example
#     selfsigned.pem/.key    CN=localhost, names localhost, signed by itself
#     client.pem/.key        CN=Kestrel Test User, for client authentication
#   Each certificate but the self-signed one is signed by ca.pem.
[ -n "${_TLS_PKI_LOADED:-}" ] && return 0
_TLS_PKI_LOADED=1

_pki_sign() {  # _pki_sign DIR NAME SUBJECT NAMES START END [EXTENDED-USAGE]
    local dir="$1" name="$2" subject="$3" names="$4" start="$5" end="$6" usage="${7:-serverAuth}"
    openssl req -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes \
        -keyout "$dir/$name.key" -out "$dir/$name.csr" -subj "$subject" \
        ${names:+-addext "subjectAltName=$names"} -addext "extendedKeyUsage=$usage" 2>/dev/null
    openssl ca -batch -config "$dir/ca.cnf" -cert "$dir/ca.pem" -keyfile "$dir/ca.key" \
        -in "$dir/$name.csr" -out "$dir/$name.pem" -startdate "$start" -enddate "$end" \
        -notext 2>/dev/null
    rm -f "$dir/$name.csr"
}

make_test_pki() {
    local dir="$1"
    mkdir -p "$dir"
    cat >"$dir/ca.cnf" <<CNF
[ca]
default_ca = test_ca
[test_ca]
dir = $dir
database = $dir/index.txt
new_certs_dir = $dir
serial = $dir/serial
default_md = sha256
policy = any
copy_extensions = copy
unique_subject = no
[any]
commonName = supplied
CNF
    : >"$dir/index.txt"
    echo 1000 >"$dir/serial"
    openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes \
        -keyout "$dir/ca.key" -out "$dir/ca.pem" -days 3650 -subj "/CN=Kestrel Test CA" \
        -addext "basicConstraints=critical,CA:TRUE" -addext "keyUsage=critical,keyCertSign" \
        2>/dev/null
    local now later
    now="$(date -u -d '-1 day' +%Y%m%d%H%M%SZ)"
    later="$(date -u -d '+3650 days' +%Y%m%d%H%M%SZ)"
    local local_names="DNS:localhost,IP:127.0.0.1"
    _pki_sign "$dir" server "/CN=localhost" "$local_names" "$now" "$later"
    _pki_sign "$dir" expired "/CN=localhost" "$local_names" 20200101000000Z 20210101000000Z
    _pki_sign "$dir" notyet "/CN=localhost" "$local_names" 20900101000000Z 20910101000000Z
    _pki_sign "$dir" wrongname "/CN=other.example" "DNS:other.example" "$now" "$later"
    _pki_sign "$dir" client "/CN=Kestrel Test User" "" "$now" "$later" clientAuth
    openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes \
        -keyout "$dir/selfsigned.key" -out "$dir/selfsigned.pem" -days 3650 \
        -subj "/CN=localhost" -addext "subjectAltName=DNS:localhost" 2>/dev/null
    [ -s "$dir/server.pem" ] && [ -s "$dir/expired.pem" ] && [ -s "$dir/notyet.pem" ] &&
        [ -s "$dir/wrongname.pem" ] && [ -s "$dir/client.pem" ] && [ -s "$dir/selfsigned.pem" ]
}
