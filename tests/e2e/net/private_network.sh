# Sourced by tests/e2e/run.sh once it runs inside its own network and mount
# namespaces (unshare --net --mount), and by run_file.sh in each file's own
# network namespace: what the run's outside peers need. Every mount made here
# is seen by this run's processes only and ends with it.

# The video platform's web host (src/youtube/youtube_web_host.hpp) and its
# neighbours, served by tests/e2e/net/https.mjs on 127.0.0.1:443.
E2E_PLATFORM_HOSTS="www.youtube.com youtube.com m.youtube.com"
# The Twitch chat service's IRC host (src/chat/endpoints.hpp), served by the
# tests' plain IRC stand-ins on 127.0.0.1:6667.
E2E_IRC_HOSTS="irc.chat.twitch.tv"

# Loopback up in this network namespace (run_file.sh gives each test file a
# new one); with no other interface every name but loopback's fails at once.
private_loopback() {
  ip link set lo up
  # getaddrinfo's AI_ADDRCONFIG (GLib's IPv4 lookups, so the web view's) does
  # not count 127.0.0.1 as a configured address; a second loopback one counts.
  ip addr add 127.0.0.2/8 dev lo
}

# A private /etc/hosts that sends the platform's names to loopback, for every
# network namespace of the run.
private_hosts() {
  local dir=$1
  {
    echo "127.0.0.1 localhost"
    for host in $E2E_PLATFORM_HOSTS $E2E_IRC_HOSTS; do echo "127.0.0.1 $host"; done
  } >"$dir/hosts"
  mount --bind "$dir/hosts" /etc/hosts
}

# A certificate authority made for this run, and a certificate it signed for
# the platform's names: $dir/ca.crt, $dir/platform.crt, $dir/platform.key.
make_test_ca() {
  local dir=$1 log=$2 san=""
  for host in $E2E_PLATFORM_HOSTS; do san+="${san:+,}DNS:$host"; done
  local ec=(-newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes)
  {
    openssl req -x509 "${ec[@]}" -keyout "$dir/ca.key" -out "$dir/ca.crt" -days 2 \
      -subj "/CN=Tandrel end-to-end test authority" \
      -addext "basicConstraints=critical,CA:TRUE" -addext "keyUsage=critical,keyCertSign,cRLSign"
    openssl req "${ec[@]}" -keyout "$dir/platform.key" -out "$dir/platform.csr" -subj "/CN=${E2E_PLATFORM_HOSTS%% *}"
    printf '%s\n' "subjectAltName=$san" "basicConstraints=critical,CA:FALSE" "keyUsage=critical,digitalSignature" \
      "extendedKeyUsage=serverAuth" "authorityKeyIdentifier=keyid" >"$dir/platform.ext"
    openssl x509 -req -in "$dir/platform.csr" -CA "$dir/ca.crt" -CAkey "$dir/ca.key" -CAcreateserial -days 2 \
      -extfile "$dir/platform.ext" -out "$dir/platform.crt"
  } >"$log" 2>&1 || { echo "e2e: making the test certificate authority failed; see $log" >&2; exit 1; }
}

# The web view (GnuTLS through glib-networking) reads the system bundle: this
# run's copy of it also holds the test authority. The automation build of the
# app adds TANDREL_TEST_ROOT_CA to the roots it carries.
trust_test_ca() {
  local dir=$1 system=/etc/ssl/certs/ca-certificates.crt
  cat "$system" "$dir/ca.crt" >"$dir/ca-bundle.crt"
  mount --bind "$dir/ca-bundle.crt" "$system"
  export TANDREL_TEST_ROOT_CA=$dir/ca.crt
  export E2E_TLS_DIR=$dir E2E_PLATFORM_HOSTS
}
