-- The package key of every installation (the same value everywhere, so that packages read
-- between them): a setting of the installation's own, never shown or logged.
insert into tavn.ds_secret_setting (setting_id, setting_value)
values ('PACK_CRYPT_KEY', '7D3B0C8E5F1A6B2D9E4C7A0F3B8D2E6C1A5F9B3D7E0C4A8F2B6D1E5C9A3F7B0D')
on conflict do nothing;
