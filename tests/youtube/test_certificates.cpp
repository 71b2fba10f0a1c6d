/*
 * Makes a certificate authority and a server certificate signed by it, all in memory and with new
 * P-256 keys on each call. make_test_certificates creates the authority first, since the server
 * certificate takes its issuer name and signature from it, and then turns the results into PEM
 * text. A failure passed to check becomes an exception, and the unique_ptr types free the OpenSSL
 * objects on the way out.
 */
#include "test_certificates.hpp"

#include <memory>
#include <stdexcept>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

namespace ytest {
namespace {

struct KeyFree {
  void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct CertFree {
  void operator()(X509* cert) const { X509_free(cert); }
};
struct BioFree {
  void operator()(BIO* bio) const { BIO_free(bio); }
};
using Key = std::unique_ptr<EVP_PKEY, KeyFree>;
using Cert = std::unique_ptr<X509, CertFree>;

void check(bool ok, const char* what) {
  if (!ok) throw std::runtime_error(std::string("making the test certificates failed: ") + what);
}

// The value is written in OpenSSL's configuration syntax and doubles as the error text.
// X509_add_ext stores a copy, so the extension made here is still ours to free.
void add_extension(X509* cert, X509* issuer, int nid, const char* value) {
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  // Gives the extension code both certificates, which it needs to work out values such as "hash"
  // and "keyid" from their keys.
  X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
  X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
  check(extension != nullptr, value);
  check(X509_add_ext(cert, extension, -1) == 1, value);
  X509_EXTENSION_free(extension);
}

// issuer == nullptr makes a self-signed authority.
Cert make_certificate(EVP_PKEY* key, const char* common_name, X509* issuer, EVP_PKEY* issuer_key, long serial) {
  Cert cert(X509_new());
  check(cert != nullptr, "X509_new");
  // The field counts from zero, so 2 means X.509 version 3, the version that allows extensions.
  X509_set_version(cert.get(), 2);
  ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), serial);
  // Starts an hour in the past, so a small difference between clocks does not make the certificate
  // look not yet valid.
  X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
  X509_gmtime_adj(X509_getm_notAfter(cert.get()), 7 * 24 * 3600);
  X509_set_pubkey(cert.get(), key);
  X509_NAME* name = X509_get_subject_name(cert.get());
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(common_name), -1, -1, 0);
  // A self-signed certificate is its own signer, so its subject name must be filled in before it
  // is copied as the issuer name.
  X509* signer = issuer ? issuer : cert.get();
  X509_set_issuer_name(cert.get(), X509_get_subject_name(signer));
  // Hashes the public key, so the key must be set already. It also has to precede the authority
  // key identifier, which for a self-signed certificate is read from this very extension.
  add_extension(cert.get(), signer, NID_subject_key_identifier, "hash");
  if (issuer) {
    add_extension(cert.get(), signer, NID_basic_constraints, "critical,CA:FALSE");
    add_extension(cert.get(), signer, NID_key_usage, "critical,digitalSignature");
    add_extension(cert.get(), signer, NID_ext_key_usage, "serverAuth");
    // A client that connects by IP address is matched against this entry.
    add_extension(cert.get(), signer, NID_subject_alt_name, "IP:127.0.0.1");
  } else {
    add_extension(cert.get(), signer, NID_basic_constraints, "critical,CA:TRUE");
    add_extension(cert.get(), signer, NID_key_usage, "critical,keyCertSign,cRLSign");
  }
  add_extension(cert.get(), signer, NID_authority_key_identifier, "keyid:always");
  // Signing comes last because the signature covers everything set above. Success returns the
  // signature's length, hence the test for more than zero.
  check(X509_sign(cert.get(), issuer_key ? issuer_key : key, EVP_sha256()) > 0, "X509_sign");
  return cert;
}

template <class Write>
std::string to_pem(Write write) {
  std::unique_ptr<BIO, BioFree> bio(BIO_new(BIO_s_mem()));
  check(bio && write(bio.get()), "PEM write");
  char* data = nullptr;
  // The data pointer refers to memory owned by the BIO, so the text is copied before the BIO is
  // freed.
  const long size = BIO_get_mem_data(bio.get(), &data);
  return std::string(data, static_cast<size_t>(size));
}

}  // namespace

TestCertificates make_test_certificates() {
  Key authority_key(EVP_EC_gen("P-256"));
  Key server_key(EVP_EC_gen("P-256"));
  check(authority_key && server_key, "EVP_EC_gen");
  Cert authority = make_certificate(authority_key.get(), "Tandrel test authority", nullptr, nullptr, 1);
  Cert server = make_certificate(server_key.get(), "127.0.0.1", authority.get(), authority_key.get(), 2);

  TestCertificates result;
  result.authority_pem = to_pem([&](BIO* bio) { return PEM_write_bio_X509(bio, authority.get()) == 1; });
  result.server.certificate_pem = to_pem([&](BIO* bio) { return PEM_write_bio_X509(bio, server.get()) == 1; });
  // With no cipher and no password the key is written unencrypted, so the server can load it
  // without a prompt.
  result.server.private_key_pem = to_pem([&](BIO* bio) {
    return PEM_write_bio_PrivateKey(bio, server_key.get(), nullptr, nullptr, 0, nullptr, nullptr) == 1;
  });
  return result;
}

}  // namespace ytest
