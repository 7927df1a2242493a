-- The installation's secrets of the exchange are read only through pck_exchange (its
-- administrators): the signing key pair and the package key. Runs after the grants of every
-- program user (990), which it narrows.
revoke select on tavn.ds_own_key, tavn.ds_secret_setting, tavn.ds_import_context,
                  tavn.ds_right_checked
  from tavn_user;
