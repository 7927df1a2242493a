-- The demonstration school's prepared texts of its orders: the header of a Ukrainian order
-- (the school, "НАКАЗ", the date and number to fill in, the place), a shorter header, and the
-- footer with the director's signature; and the numerators' masks with the counter's place
-- "@".
insert into tavn.dict_order_header_footer (header_footer_id, header_footer_name,
                                           header_footer_date, is_header, header_footer_text,
                                           school_id)
values ('DEMOHDRFTR01', 'Заголовок наказу школи', timestamp '2025-08-25 09:00:00', 1,
        '{\rtf1\ansi\ansicpg1251\deff0\uc1{\fonttbl{\f0\fnil\fcharset204 Times New Roman;}}{\colortbl;\red0\green0\blue0;}
\pard\plain\qc{\f0\fs28\b \u1044\''c4\u1077\''e5\u1084\''ec\u1086\''ee\u1085\''ed\u1089\''f1\u1090\''f2\u1088\''f0\u1072\''e0\u1094\''f6\u1110\''b3\u1081\''e9\u1085\''ed\u1072\''e0 \u1079\''e7\u1072\''e0\u1075\''e3\u1072\''e0\u1083\''eb\u1100\''fc\u1085\''ed\u1086\''ee\u1086\''ee\u1089\''f1\u1074\''e2\u1110\''b3\u1090\''f2\u1085\''ed\u1103\''ff \u1096\''f8\u1082\''ea\u1086\''ee\u1083\''eb\u1072\''e0 \u1030\''b2-\u1030\''b2\u1030\''b2\u1030\''b2 \u1089\''f1\u1090\''f2\u1091\''f3\u1087\''ef\u1077\''e5\u1085\''ed\u1110\''b3\u1074\''e2 \u8470\''b9 1}\par
\pard\plain\qc{\f0\fs28 \u1084\''ec. \u1050\''ca\u1080\''e8\u1111\''bf\u1074\''e2, \u1074\''e2\u1091\''f3\u1083\''eb. \u1064\''d8\u1082\''ea\u1110\''b3\u1083\''eb\u1100\''fc\u1085\''ed\u1072\''e0, 1}\par
\pard\plain\qc{\f0\fs28 }\par
\pard\plain\qc{\f0\fs32\b \u1053\''cd\u1040\''c0\u1050\''ca\u1040\''c0\u1047\''c7}\par
\pard\plain\ql{\f0\fs28 %\u1044\''c4\u1040\''c0\u1058\''d2\u1040\''c0 \u8470\''b9 %\u1053\''cd\u1054\''ce\u1052\''cc\u1045\''c5\u1056\''d0}\par
\pard\plain\qc{\f0\fs28 \u1084\''ec. \u1050\''ca\u1080\''e8\u1111\''bf\u1074\''e2}\par
}', 1),
       ('DEMOHDRFTR02', 'Заголовок наказу (короткий)', timestamp '2025-08-25 09:10:00', 1,
        '{\rtf1\ansi\ansicpg1251\deff0\uc1{\fonttbl{\f0\fnil\fcharset204 Times New Roman;}}{\colortbl;\red0\green0\blue0;}
\pard\plain\qc{\f0\fs28\b \u1044\''c4\u1045\''c5\u1052\''cc\u1054\''ce\u1053\''cd\u1057\''d1\u1058\''d2\u1056\''d0\u1040\''c0\u1062\''d6\u1030\''b2\u1049\''c9\u1053\''cd\u1040\''c0 \u1047\''c7\u1040\''c0\u1043\''c3\u1040\''c0\u1051\''cb\u1068\''dc\u1053\''cd\u1054\''ce\u1054\''ce\u1057\''d1\u1042\''c2\u1030\''b2\u1058\''d2\u1053\''cd\u1071\''df \u1064\''d8\u1050\''ca\u1054\''ce\u1051\''cb\u1040\''c0 \u1030\''b2-\u1030\''b2\u1030\''b2\u1030\''b2 \u1057\''d1\u1058\''d2\u1059\''d3\u1055\''cf\u1045\''c5\u1053\''cd\u1030\''b2\u1042\''c2 \u8470\''b9 1}\par
\pard\plain\qc{\f0\fs32\b \u1053\''cd\u1040\''c0\u1050\''ca\u1040\''c0\u1047\''c7}\par
\pard\plain\qj{\f0\fs28 %\u1044\''c4\u1040\''c0\u1058\''d2\u1040\''c0                                                  \u8470\''b9 %\u1053\''cd\u1054\''ce\u1052\''cc\u1045\''c5\u1056\''d0}\par
}', 1),
       ('DEMOHDRFTR03', 'Підпис директора', timestamp '2025-08-25 09:20:00', 0,
        '{\rtf1\ansi\ansicpg1251\deff0\uc1{\fonttbl{\f0\fnil\fcharset204 Times New Roman;}}{\colortbl;\red0\green0\blue0;}
\pard\plain\ql{\f0\fs28 }\par
\pard\plain\qj{\f0\fs28\b \u1044\''c4\u1080\''e8\u1088\''f0\u1077\''e5\u1082\''ea\u1090\''f2\u1086\''ee\u1088\''f0 \u1096\''f8\u1082\''ea\u1086\''ee\u1083\''eb\u1080\''e8                                                  \u1054\''ce. \u1055\''cf. \u1050\''ca\u1086\''ee\u1074\''e2\u1072\''e0\u1083\''eb\u1077\''e5\u1085\''ed\u1082\''ea\u1086\''ee}\par
\pard\plain\ql{\f0\fs28 }\par
\pard\plain\ql{\f0\fs28 \u1047\''c7 \u1085\''ed\u1072\''e0\u1082\''ea\u1072\''e0\u1079\''e7\u1086\''ee\u1084\''ec \u1086\''ee\u1079\''e7\u1085\''ed\u1072\''e0\u1081\''e9\u1086\''ee\u1084\''ec\u1083\''eb\u1077\''e5\u1085\''ed\u1110\''b3:}\par
}', 1)
on conflict do nothing;

update tavn.dict_order_numerator
   set order_numerator_mask = case order_numerator_id when 'DEMONUMER001' then '@-од'
                                                       else '@-у' end,
       mask_counter_position = 1, leading_nulls = 0, counter_year_reset = 1
 where order_numerator_id in ('DEMONUMER001', 'DEMONUMER002');

insert into tavn.dict_order_numerator (order_numerator_id, order_numerator_name,
                                       order_numerator_mask, mask_counter_position,
                                       leading_nulls, counter_year_reset, simbols_count,
                                       counter_cur_value, school_id)
values ('DEMONUMER003', 'Накази з кадрових питань', '@-к', 1, 1, 1, 3, 14, 1)
on conflict do nothing;

insert into tavn.counter_reserved_number (reserved_number_id, reserved_number_val,
                                          order_numerator_id)
values ('DEMORESNUM01', 20, 'DEMONUMER003'), ('DEMORESNUM02', 25, 'DEMONUMER003')
on conflict do nothing;
